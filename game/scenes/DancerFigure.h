// The eleven dancer figures, one per tile model from 2 to 2048, each dressed in its dance set's
// style. A player tells the values apart by figure (build, hair or hat, accessory) as well as by
// the tile colour, which tints the clothes; skin, hair and accessories keep their own colours.
#pragma once

#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "game/scenes/DancerRig.h"

namespace game {

enum class DancerHair { None, Short, Bob, Pigtails, Bun, Ponytail, Afro, Mohawk, Spiky, Long };
enum class DancerHat { None, Beanie, Cap, Cowboy, TopHat, Crown, Helmet };
enum class DancerExtra { Lollipop, Backpack, Headphones, TieAndGlasses, Scarf, Bracelets, Guitar, Sunglasses, Wand,
                         Antenna, Microphone };
enum class DancerLower { Trousers, Shorts, Skirt, Tutu, Flares, Coat };
enum class DancerSleeves { None, Short, Long };

// What makes one figure: its build and what it wears. Lengths in world units.
struct FigureLook {
  const char* name;
  float height;      // feet to the top of the head
  float headRadius;
  float legRatio;    // hip joint to ankle, as a share of the height
  float shoulder;    // half-width at the shoulder joints
  float hipWidth;    // half-width of the pelvis
  float depth;       // half-depth of the chest
  float waist;       // half-width at the waist
  float limb;        // thickness of arms and legs (1 = average)
  DancerHair hair;
  DancerHat hat;
  DancerExtra extra;
  DancerLower lower;
  DancerSleeves sleeves;
};

// The figure's measures in its rest pose, shared by the body and the things it wears.
struct DancerBody {
  FigureLook look;
  std::array<engine::Vec3, kDancerJointCount> joint;  // model-space rest positions
  engine::Vec3 headCenter;
  float headR = 0, neckR = 0;
  float torsoLen = 0, footH = 0, footLen = 0;
  float upperArmR = 0, elbowR = 0, wristR = 0, handR = 0;
  float thighR = 0, kneeR = 0, ankleR = 0;
  engine::Color skin, hair, accent, accent2, shoe;
  engine::Color shirt = {1, 1, 1, 1}, pants = {0.62f, 0.62f, 0.66f, 1};
};

struct DancerModel {
  engine::Skeleton skeleton;
  engine::MeshData mesh;
};

// The description of figure `figure` (0 for tile 2, up to 10 for tile 2048) as dance set `set` dresses it.
FigureLook dancerLook(int set, int figure);
// Builds figure `figure` of dance set `set`: skeleton and skinned mesh, feet on y = 0, facing +z.
DancerModel buildDancer(int set, int figure);

// What a figure wears in colours of its own, instead of the near-white clothes the tile colour tints.
struct DancerOutfit {
  engine::Color shirt, pants, hair, accent, accent2, shoe;
};
// Figure `figure` of dance set `set`, built to `look` (its measures must be the figure's own, so
// the skeleton and the dances fit) and dressed in `outfit`.
DancerModel buildDancer(int set, int figure, const FigureLook& look, const DancerOutfit& outfit);

// The clothes are near-white so the tile colour shows through them.
inline constexpr engine::Color kShirtWhite{1, 1, 1, 1};
inline constexpr engine::Color kPantsGrey{0.62f, 0.62f, 0.66f, 1};

// Parts worn on the body (hair, hats, accessories), added after the body itself.
void addHair(engine::MeshBuilder& b, const DancerBody& body);
void addHat(engine::MeshBuilder& b, const DancerBody& body);
void addExtra(engine::MeshBuilder& b, const DancerBody& body);

}  // namespace game
