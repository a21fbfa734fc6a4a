/*
 * Dresses one shared dancer figure in eight outfits and stores the results in a model library
 * under names made from the costume index. Building and lookup both take the name from
 * costumMeshName, so a model is found under exactly the name it was stored with. Costume 0 has no
 * table row and no model built here: its name points at a mesh of the dancer library, which is why
 * costume i reads row i - 1. registerCostumModels has to run on a library before "costum/1" to
 * "costum/8" can be found in it.
 */
#include "game/scenes/CostumOutfits.h"

#include <memory>

#include "game/scenes/DancerFigure.h"
#include "game/scenes/DancerLibrary.h"

namespace game {
namespace {

using engine::Color;

// The model view shows the 2048 star of the first dance set.
constexpr int kSet = 0;
// Counts figures from zero: the tile value is 2 << figure, so 10 gives 2048.
constexpr int kFigure = 10;

// Rows of kCostums fill these fields by position, so a field added or moved here needs the same
// change in every row.
struct Costum {
  DancerHair hair;
  DancerHat hat;
  DancerExtra extra;
  DancerLower lower;
  DancerSleeves sleeves;
  DancerOutfit outfit;  // shirt, pants, hair, accent, accent2, shoe
};

// Costumes 1 to 8, in the shop's order: street, disco, tuxedo, sporty, rocker, summer, idol, royal.
const Costum kCostums[kCostumOutfitCount - 1] = {
    {DancerHair::Short, DancerHat::Cap, DancerExtra::Headphones, DancerLower::Trousers, DancerSleeves::Long,
     {{0.86f, 0.2f, 0.22f, 1}, {0.2f, 0.3f, 0.55f, 1}, {0.12f, 0.09f, 0.08f, 1}, {0.1f, 0.1f, 0.12f, 1},
      {0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.95f, 0.95f, 1}}},
    {DancerHair::Afro, DancerHat::None, DancerExtra::Sunglasses, DancerLower::Flares, DancerSleeves::Long,
     {{1.0f, 0.78f, 0.2f, 1}, {0.55f, 0.22f, 0.75f, 1}, {0.38f, 0.22f, 0.1f, 1}, {0.98f, 0.45f, 0.1f, 1},
      {0.9f, 0.15f, 0.6f, 1}, {0.95f, 0.95f, 0.95f, 1}}},
    {DancerHair::Short, DancerHat::TopHat, DancerExtra::TieAndGlasses, DancerLower::Coat, DancerSleeves::Long,
     {{0.14f, 0.14f, 0.18f, 1}, {0.1f, 0.1f, 0.13f, 1}, {0.12f, 0.09f, 0.08f, 1}, {0.85f, 0.1f, 0.2f, 1},
      {0.95f, 0.95f, 0.95f, 1}, {0.08f, 0.08f, 0.1f, 1}}},
    {DancerHair::Ponytail, DancerHat::None, DancerExtra::Bracelets, DancerLower::Shorts, DancerSleeves::Short,
     {{0.2f, 0.75f, 0.4f, 1}, {0.95f, 0.95f, 0.97f, 1}, {0.95f, 0.8f, 0.42f, 1}, {0.15f, 0.55f, 0.95f, 1},
      {0.98f, 0.78f, 0.1f, 1}, {0.2f, 0.75f, 0.4f, 1}}},
    {DancerHair::Mohawk, DancerHat::None, DancerExtra::Guitar, DancerLower::Trousers, DancerSleeves::None,
     {{0.16f, 0.16f, 0.2f, 1}, {0.5f, 0.08f, 0.12f, 1}, {0.95f, 0.2f, 0.5f, 1}, {0.9f, 0.15f, 0.2f, 1},
      {0.78f, 0.8f, 0.85f, 1}, {0.12f, 0.12f, 0.14f, 1}}},
    {DancerHair::Long, DancerHat::None, DancerExtra::Sunglasses, DancerLower::Skirt, DancerSleeves::Short,
     {{0.2f, 0.8f, 0.82f, 1}, {1.0f, 0.5f, 0.42f, 1}, {0.72f, 0.26f, 0.1f, 1}, {0.98f, 0.78f, 0.1f, 1},
      {1.0f, 0.5f, 0.42f, 1}, {0.95f, 0.75f, 0.3f, 1}}},
    {DancerHair::Pigtails, DancerHat::None, DancerExtra::Microphone, DancerLower::Tutu, DancerSleeves::None,
     {{1.0f, 0.55f, 0.78f, 1}, {1.0f, 0.75f, 0.88f, 1}, {0.3f, 0.45f, 0.9f, 1}, {0.6f, 0.25f, 0.85f, 1},
      {1.0f, 0.9f, 0.3f, 1}, {0.95f, 0.4f, 0.7f, 1}}},
    {DancerHair::Bob, DancerHat::Crown, DancerExtra::Wand, DancerLower::Coat, DancerSleeves::Long,
     {{0.42f, 0.18f, 0.7f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.12f, 0.09f, 0.08f, 1}, {1.0f, 0.8f, 0.25f, 1},
      {0.85f, 0.1f, 0.2f, 1}, {1.0f, 0.8f, 0.25f, 1}}},
};

}  // namespace

// Index 0, a negative index and 9 or more all take the fallback; index 3 gives "costum/3".
std::string costumMeshName(int index) {
  if (index <= 0 || index >= kCostumOutfitCount) return dancerMeshName(kSet, 2 << kFigure);
  return "costum/" + std::to_string(index);
}

void registerCostumModels(engine::ModelLibrary& library) {
  // Checking the last name is enough because the loop adds costumes in rising order, each skeleton
  // before its mesh. Keep that order, or a half-filled library could pass for a full one.
  if (library.mesh(costumMeshName(kCostumOutfitCount - 1))) return;
  for (int i = 1; i < kCostumOutfitCount; ++i) {
    const Costum& c = kCostums[i - 1];
    // Starting from the base look keeps whatever the table does not override as it is on the 2048
    // figure.
    FigureLook look = dancerLook(kSet, kFigure);
    look.hair = c.hair;
    look.hat = c.hat;
    look.extra = c.extra;
    look.lower = c.lower;
    look.sleeves = c.sleeves;
    DancerModel model = buildDancer(kSet, kFigure, look, c.outfit);
    const std::string name = costumMeshName(i);
    // The mesh refers to its skeleton by name, so this must equal the name given to addSkeleton
    // and must be set before the mesh is moved into its const copy.
    model.mesh.skeleton = name;
    // Every colour is the costume's own: nothing takes the model's material colour.
    for (engine::Vertex& v : model.mesh.vertices) v.tint = 0;
    library.addSkeleton(name, std::make_shared<const engine::Skeleton>(std::move(model.skeleton)));
    library.addMesh(name, std::make_shared<const engine::MeshData>(std::move(model.mesh)));
  }
}

}  // namespace game
