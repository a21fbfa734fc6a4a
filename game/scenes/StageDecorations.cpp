/*
 * Builds the stage around the board from meshes made in code. The mesh functions describe single
 * pieces, registerStageModels stores them in a model library under "stage/" names, and buildStage
 * creates objects that refer to them by those names, so registration has to come first. The
 * objects are created at their portrait places, and most also hand a landscape place to the
 * StageLayout on the stage's root. The floor and the backdrop stay on, while the eight decorations
 * are returned switched off, in the order of the stage numbers given at their meshes.
 */
#include "game/scenes/StageDecorations.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/Components.h"
#include "engine/render/MeshBuilder.h"
#include "game/audio/BGMPlayer.h"
#include "game/progression/AnimationIndexer.h"
#include "game/scenes/Dance_mocap_04_follow_player.h"
#include "game/progression/GameSetting.h"
#include "game/progression/StageMotion.h"
#include "game/scenes/DancerLibrary.h"
#include "game/scenes/StageLayout.h"

namespace game {
namespace {

using engine::Color;
using engine::MeshBuilder;
using engine::MeshData;
using engine::Quat;
using engine::Vec3;

constexpr float kPi = 3.14159265f;
// The floor lies just under the cell bases.
constexpr float kFloorY = -2.2f;

// The builder's shapes ask for a skin rule; the stage pieces are drawn by plain mesh renderers and
// share this one.
const engine::SkinRule kNoSkin = MeshBuilder::rigid(0);

// Takes 0xRRGGBB and gives channels from 0 to 1 with full alpha: 0xff8000 becomes 1, about 0.5 and
// 0.
Color rgb(int hex) {
  return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
          static_cast<float>(hex & 255) / 255.0f, 1};
}

using Build = void (*)(MeshBuilder&);

// A name already in the library keeps its mesh, so building the stage again does not rebuild the
// models. `finish`, if given, sees the complete mesh before it is registered.
void add(engine::ModelLibrary& library, const std::string& name, Build build, void (*finish)(MeshData&) = nullptr) {
  if (library.mesh(name)) return;
  auto mesh = std::make_shared<MeshData>();
  MeshBuilder b(*mesh);
  build(b);
  if (finish) finish(*mesh);
  library.addMesh(name, mesh);
}

// A checkered dance floor, darker toward its edges.
void floorMesh(MeshBuilder& b) {
  constexpr int n = 12;
  constexpr float x0 = -150, x1 = 210, z0 = -100, z1 = 160;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const float ax = x0 + (x1 - x0) * static_cast<float>(i) / n, bx = x0 + (x1 - x0) * static_cast<float>(i + 1) / n;
      const float az = z0 + (z1 - z0) * static_cast<float>(j) / n, bz = z0 + (z1 - z0) * static_cast<float>(j + 1) / n;
      const float cx = (ax + bx) / 2 - 30, cz = (az + bz) / 2 - 30;
      // Brightness falls with the distance from the point (30, 30): 100 units away a tile has half
      // its colour, and from 130 units on it stays at 0.35.
      const float fade = std::clamp(1.0f - std::sqrt(cx * cx + cz * cz) / 200.0f, 0.35f, 1.0f);
      const Color base = (i + j) % 2 == 0 ? rgb(0x2c1d55) : rgb(0x221746);
      const Color c{base.r * fade, base.g * fade, base.b * fade, 1};
      // This corner order makes the cross product of the edges point up, as the backdrop's points
      // along +z, toward the stage. Reversed, the tiles would face down.
      b.quad({ax, kFloorY, bz}, {bx, kFloorY, bz}, {bx, kFloorY, az}, {ax, kFloorY, az}, c, c, c, c, kNoSkin);
    }
  }
}

// A night sky over a city skyline with lit windows, far behind the stage.
void backdropMesh(MeshBuilder& b) {
  constexpr float z = -110, left = -220, right = 280, top = 190;
  const Color low = rgb(0x3a1d6e), high = rgb(0x090418);
  // The two lower corners take the light colour and the two upper ones the dark, so the sky blends
  // upward.
  b.quad({left, kFloorY, z}, {right, kFloorY, z}, {right, top, z}, {left, top, z}, low, low, high, high, kNoSkin);
  // Buildings of varied widths and heights, from a fixed pattern: dark silhouettes against the
  // glow of the sky, with a soft rim of light along their roofs. No lit windows: the skyline stands
  // behind the score and its counts, which read best over quiet shapes.
  float x = left;
  int k = 0;
  while (x < right) {
    // The remainders keep widths between 14 and 32 and roof heights between 26 and 72, the same on
    // each run. Building 0 is 14 wide with its roof at 26, building 1 is 32 wide with its roof at
    // 32.
    const float w = 14.0f + static_cast<float>((k * 37) % 19);
    const float h = 26.0f + static_cast<float>((k * 53) % 47);
    const Color wall = k % 2 == 0 ? rgb(0x140a2c) : rgb(0x1b0f38);
    const Color roof = k % 3 == 0 ? rgb(0x3a2466) : rgb(0x2a1a50);
    // One unit in front of the sky, so the two do not lie in the same plane. The last building may
    // reach past the right edge, as the loop tests only where a building begins.
    b.quad({x, kFloorY, z + 1}, {x + w, kFloorY, z + 1}, {x + w, h, z + 1}, {x, h, z + 1}, wall, wall, roof, roof, kNoSkin);
    x += w + 2;
    ++k;
  }
}

// Bulbs strung between two poles in two sagging lines (stage 0).
void stringLightsMesh(MeshBuilder& b) {
  const Color pole = rgb(0x3b3350);
  // box() takes a centre and half sizes: 14 and 16 set the pole from -2 up to 30, just above the
  // upper line's ends at 29.
  for (float x : {-26.0f, 86.0f}) b.box({x, 14, -56}, {0.8f, 16, 0.8f}, pole, kNoSkin);
  const Color bulbs[] = {rgb(0xffd86b), rgb(0xff8fb8), rgb(0x9fe7ff), rgb(0xfff1c2)};
  for (int line = 0; line < 2; ++line) {
    const float top = 29.0f - static_cast<float>(line) * 6, sag = 8;
    constexpr int n = 18;
    Vec3 last{};
    for (int i = 0; i <= n; ++i) {
      const float t = static_cast<float>(i) / n;
      // 4t(1 - t) is 0 at both ends and 1 in the middle, so the upper line hangs from 29 down to
      // 21 and the lower one from 23 to 15.
      const Vec3 p{-26 + 112 * t, top - sag * 4 * t * (1 - t), -56};
      if (i > 0) b.limb(last, p, 0.18f, 0.18f, rgb(0x221a30), kNoSkin, 4);
      // The two end points touch the poles and get no bulb. Adding `line` shifts the colours by
      // one, so bulbs above each other differ.
      if (i > 0 && i < n) b.ellipsoid(p - Vec3{0, 1.2f, 0}, {1.0f, 1.3f, 1.0f}, bulbs[(i + line) % 4], kNoSkin, {}, 4, 6);
      last = p;
    }
  }
}

// A cabinet stack with woofers and tweeters (stage 1); one mesh, placed twice.
void speakerMesh(MeshBuilder& b) {
  const Color cabinet = rgb(0x1a1726), cone = rgb(0x2e2a40), rim = rgb(0x8a86a8);
  // The lower cabinet fills 0 to 14 and the upper one 14 to 26, measured from the foot, so the
  // object itself has to be placed at floor height.
  b.box({0, 7, 0}, {7, 7, 5}, cabinet, kNoSkin);
  b.box({0, 20, 0}, {6, 6, 4.5f}, cabinet, kNoSkin);
  const Quat facing = MeshBuilder::rotationBetween({0, 1, 0}, {0, 0, 1});
  // `front` repeats the half depth of the cabinet the cone belongs to (5 and 4.5); a change of
  // depth must be made in both places, or the cone sinks in or floats.
  for (auto [y, r, front] : {std::tuple{5.5f, 4.6f, 5.0f}, std::tuple{20.5f, 3.6f, 4.5f}}) {
    b.torus({0, y, front + 0.2f}, facing, r, 0.55f, rim, kNoSkin, 14, 4);
    b.ellipsoid({0, y, front}, {r * 0.92f, r * 0.92f, 0.9f}, cone, kNoSkin, {}, 5, 12);
    b.ellipsoid({0, y, front + 0.7f}, {r * 0.25f, r * 0.25f, 0.5f}, rim, kNoSkin, {}, 3, 8);
  }
  b.ellipsoid({0, 12.2f, 5.1f}, {1.4f, 1.0f, 0.5f}, rim, kNoSkin, {}, 3, 8);
}

// An arch of pink and cyan neon tubes around the back of the stage (stage 2).
void neonMesh(MeshBuilder& b) {
  constexpr int n = 14;
  for (auto [radius, colour, tube] : {std::tuple{62.0f, rgb(0xff4fb0), 1.1f}, std::tuple{56.0f, rgb(0x4ff0ff), 0.9f}}) {
    Vec3 last{};
    for (int i = 0; i <= n; ++i) {
      // Half a turn from right to left, flattened to 0.36 of its height: the outer tube runs from
      // x 92 to -32 and rises about 22 units above the floor.
      const float a = kPi * static_cast<float>(i) / n;
      const Vec3 p{30 + radius * std::cos(a), kFloorY + radius * 0.36f * std::sin(a), -80};
      if (i > 0) b.limb(last, p, tube, tube, colour, kNoSkin, 5);
      last = p;
    }
  }
}

// A lighting truss over the back of the stage with six coloured lamps (stage 3).
void trussMesh(MeshBuilder& b) {
  const Color steel = rgb(0x9a9ab0), lamp = rgb(0x23202e);
  constexpr float y = 20, z = -16, left = -30, right = 90;
  for (float x : {left, right}) {
    for (float dx : {-1.6f, 1.6f}) {
      // The centre lies halfway between floor and beam and the half height is half that distance,
      // so the legs reach exactly from one to the other.
      for (float dz : {-1.6f, 1.6f}) b.box({x + dx, (y + kFloorY) / 2, z + dz}, {0.35f, (y - kFloorY) / 2, 0.35f}, steel, kNoSkin);
    }
  }
  for (float dy : {-1.6f, 1.6f}) {
    for (float dz : {-1.6f, 1.6f}) b.box({30, y + dy, z + dz}, {(right - left) / 2, 0.35f, 0.35f}, steel, kNoSkin);
  }
  // Fifteen braces of 8 units fill the 120 between left and right; a different span needs a
  // different count or step.
  for (int i = 0; i < 15; ++i) {
    const float x0 = left + static_cast<float>(i) * 8, x1 = x0 + 8;
    b.limb({x0, y - 1.6f, z + 1.6f}, {x1, y + 1.6f, z + 1.6f}, 0.25f, 0.25f, steel, kNoSkin, 4);
  }
  const Color lenses[] = {rgb(0xff4f7a), rgb(0xffc84f), rgb(0x4fd0ff), rgb(0xb06bff), rgb(0x4fff9a), rgb(0xff8a3c)};
  const Quat down = MeshBuilder::rotationBetween({0, 1, 0}, Vec3{0, -1, 0.7f}.normalized());
  for (int i = 0; i < 6; ++i) {
    // The first lamp hangs at -18 and the last at 78, each 12 units in from its end of the truss.
    const float x = left + 12 + static_cast<float>(i) * 19.2f;
    b.lathe({x, y - 2.5f, z}, down, {{-1.5f, 0, 0}, {-1.5f, 1.6f, 1.6f}, {2.5f, 2.1f, 2.1f}, {2.5f, 0, 0}}, lamp, kNoSkin, 8);
    // The offset is turned by the same rotation as the housing, which keeps the lens at the tilted
    // lamp's mouth, 2.5 along its axis.
    b.ellipsoid(Vec3{x, y - 2.5f, z} + down * Vec3{0, 2.6f, 0}, {1.8f, 0.4f, 1.8f}, lenses[i], kNoSkin, down, 3, 8);
  }
}

// A round riser with a glowing rim for a backing dancer (stage 4).
void riserMesh(MeshBuilder& b) {
  // The top is 3 units above the floor; buildStage stands the backing dancers at that height.
  b.lathe({0, kFloorY, 0}, {}, {{0, 0, 0}, {0, 7, 7}, {3, 7, 7}, {3, 0, 0}}, rgb(0x2a2440), kNoSkin, 16);
  b.torus({0, kFloorY + 3, 0}, {}, 7, 0.45f, rgb(0xff6fd0), kNoSkin, 20, 4);
}

// A faceted mirror ball on its rod (stage 5): the facets alternate bright and dark.
void mirrorBallMesh(MeshBuilder& b) {
  b.ellipsoid({0, 0, 0}, {6, 6, 6}, Color::white(), kNoSkin, {}, 8, 14);
  // Starts at the top of the ball, y 6, and reaches up to 38. The ball is centred on the origin,
  // so turning the object spins it in place.
  b.box({0, 22, 0}, {0.3f, 16, 0.3f}, rgb(0x706c80), kNoSkin);
}

// The ball's vertices in a checker of mirror silver and dark gaps, so it glitters as it turns.
void facetBall(MeshData& mesh) {
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    engine::Vertex& v = mesh.vertices[i];
    if (v.position.y > 6.5f) continue;  // the rod
    // Works on the order in which the builder wrote the vertices, in integer division: 0 and 1 are
    // bright, 2 and 3 dark, and the second term shifts the pattern by one step after every 15
    // vertices. Other segment counts for the ball change the pattern.
    const bool bright = (i / 2 + i / 15) % 2 == 0;
    v.color = bright ? Color{0.95f, 0.96f, 1.0f, 1} : Color{0.45f, 0.42f, 0.6f, 1};
  }
}

// A bar of the LED wall: one unit high from its base, scaled to the level.
void ledBarMesh(MeshBuilder& b) { b.box({0, 0.5f, 0}, {2.6f, 0.5f, 0.6f}, Color::white(), kNoSkin); }

// The LED wall's dark frame (stage 6).
void ledFrameMesh(MeshBuilder& b) {
  const Color frame = rgb(0x16121f), edge = rgb(0x4a4070);
  // The frame spans x -16 to 76 with its front at z -73; buildStage sets the bars inside that
  // width and slightly in front of it.
  b.box({30, 13, -74}, {46, 15, 1}, frame, kNoSkin);
  b.box({30, 28.5f, -73}, {46.5f, 0.6f, 1.2f}, edge, kNoSkin);
  b.box({30, kFloorY + 0.4f, -73}, {46.5f, 0.6f, 1.2f}, edge, kNoSkin);
}

// The follow-spot: a lamp on a yoke aimed down, and the pool of light it throws (stage 7).
void spotMesh(MeshBuilder& b) {
  // The housing and the lens share this tilt, while the rod stays upright. The lamp is modelled
  // around the origin because a follow component is put on its object.
  const Quat down = MeshBuilder::rotationBetween({0, 1, 0}, Vec3{-0.35f, -1, 0.25f}.normalized());
  b.lathe({0, 0, 0}, down, {{-3, 0, 0}, {-3, 1.4f, 1.4f}, {3, 2.3f, 2.3f}, {3.2f, 0, 0}}, rgb(0x2a2736), kNoSkin, 10);
  b.ellipsoid(down * Vec3{0, 3.1f, 0}, {2.1f, 0.3f, 2.1f}, rgb(0xfff6c8), kNoSkin, down, 3, 10);
  b.box({0, 6, 0}, {0.3f, 6, 0.3f}, rgb(0x706c80), kNoSkin);
}
void poolMesh(MeshBuilder& b) {
  // Almost flat: out to radius 9 at height 0.15 and back to the centre at 0.16. The small lift
  // keeps the light clear of the floor's plane.
  b.lathe({0, 0, 0}, {}, {{0.15f, 0, 0}, {0.15f, 9, 9}, {0.16f, 0, 0}}, rgb(0xfff2b0), kNoSkin, 20);
}

// The mesh is given by name only, and the place is relative to the parent. The stage's pieces cast
// no shadows.
engine::Object& meshObject(engine::World& world, engine::Object& parent, const std::string& name, const std::string& mesh,
                           Vec3 at = {}, Quat rotation = {}) {
  engine::Object& o = world.createObject(name, &parent);
  o.transform().setLocalPosition(at);
  o.transform().setLocalRotation(rotation);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  r.castShadows = false;
  return o;
}

// A dancer of the board's figures, dancing dance set `set`.
engine::Object& dancer(engine::World& world, engine::Object& parent, const std::string& name, const GameSetting& setting,
                       int set, int value, Vec3 at, float scale) {
  engine::Object& o = world.createObject(name, &parent);
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale({scale, scale, scale});
  auto& animator = o.addComponent<engine::Animator>();
  // A set number beyond the list wraps around, so set 2 of two sets dances set 0. The empty check
  // also prevents a remainder by zero; the dancer then has no controller.
  if (!setting.danceSets.empty()) animator.controller = setting.danceSets[static_cast<size_t>(set) % setting.danceSets.size()];
  // The figure is a child of the object with the animator, so placing, scaling or switching that
  // object takes the figure along.
  engine::Object& body = world.createObject("body", &o);
  body.addComponent<engine::SkinnedMeshRenderer>().mesh = dancerMeshName(set, value);
  return o;
}

}  // namespace

// Can be called on its own or more than once, since names already present are skipped.
void registerStageModels(engine::ModelLibrary& library) {
  add(library, "stage/floor", floorMesh);
  add(library, "stage/backdrop", backdropMesh);
  add(library, "stage/stringLights", stringLightsMesh);
  add(library, "stage/speaker", speakerMesh);
  add(library, "stage/neon", neonMesh);
  add(library, "stage/truss", trussMesh);
  add(library, "stage/riser", riserMesh);
  add(library, "stage/mirrorBall", mirrorBallMesh, facetBall);
  add(library, "stage/ledBar", ledBarMesh);
  add(library, "stage/ledFrame", ledFrameMesh);
  add(library, "stage/spot", spotMesh);
  add(library, "stage/pool", poolMesh);
}

std::vector<engine::Ref<engine::Object>> buildStage(engine::World& world, const GameSetting& setting) {
  registerStageModels(engine::ModelLibrary::shared());
  engine::Object& stage = world.createObject("Stage");
  meshObject(world, stage, "Floor", "stage/floor");
  meshObject(world, stage, "Backdrop", "stage/backdrop");

  std::vector<engine::Ref<engine::Object>> decorations;
  // Creates a group object under the stage and appends it to the result. The order of these calls
  // is therefore the index order, from StringLights at 0 to FollowSpot at 7; a new decoration put
  // in between would shift the ones after it.
  auto decoration = [&](const std::string& name) -> engine::Object& {
    engine::Object& o = world.createObject(name, &stage);
    decorations.push_back(o);
    return o;
  };

  // Landscape places (beside the board: world x above 90 is the screen's left strip, below -20
  // its right one); the portrait places are the ones built.
  auto& layout = stage.addComponent<StageLayout>();
  using P = StageLayout::Placement;

  // The first point is the middle of the lights as their mesh is built: x from -26 to 86 has its
  // middle at 30, at z -56. The neon arch, the truss and the LED wall give their own middles the
  // same way, so moving a mesh means changing its point here too.
  layout.add(meshObject(world, decoration("StringLights"), "Lights", "stage/stringLights"),
             StageLayout::around({30, 0, -56}, {114, 0, -30}, -35, 0.32f));

  engine::Object& speakers = decoration("Speakers");
  // The pair stands 56 units to either side of x 30 and is turned by opposite angles. "Left" has
  // the larger x because x grows toward the screen's left.
  layout.add(meshObject(world, speakers, "Left", "stage/speaker", {86, kFloorY, -20}, Quat::axisAngle({0, 1, 0}, -18)),
             P{{100, kFloorY, 34}, Quat::axisAngle({0, 1, 0}, -30), {0.85f, 0.85f, 0.85f}});
  layout.add(meshObject(world, speakers, "Right", "stage/speaker", {-26, kFloorY, -20}, Quat::axisAngle({0, 1, 0}, 18)),
             P{{-38, kFloorY, 44}, Quat::axisAngle({0, 1, 0}, 24), {0.85f, 0.85f, 0.85f}});

  layout.add(meshObject(world, decoration("NeonArch"), "Arch", "stage/neon"),
             StageLayout::around({30, 0, -80}, {110, 0, 2}, -35, 0.32f));
  layout.add(meshObject(world, decoration("Truss"), "Truss", "stage/truss"),
             StageLayout::around({30, 0, -16}, {-34, 0, -14}, 30, 0.3f));

  engine::Object& backing = decoration("BackingDancers");
  // The two rows stand 44 units to either side of x 30. `set` and `value` pick the figure's mesh,
  // `set` also its dance, and `index` goes to the AnimationIndexer.
  const struct {
    float x;
    int set, value, index;
  } risers[] = {{-14, 1, 512, 4}, {74, 2, 1024, 8}};
  const Vec3 landscapeRisers[] = {{-27, 0, 16}, {98, 0, 60}};
  for (int i = 0; i < 2; ++i) {
    const auto& r = risers[i];
    const Vec3 wide = landscapeRisers[i];
    const int group = layout.newGroup();  // the dancer stays on its riser
    layout.add(meshObject(world, backing, "Riser", "stage/riser", {r.x, 0, -46}), P{wide, {}, {0.8f, 0.8f, 0.8f}}, group);
    // The riser object sits at y 0 with the floor height already in its mesh, while the dancer is
    // placed at the riser's top directly: -2.2 + 3 = 0.8.
    engine::Object& d = dancer(world, backing, "BackingDancer", setting, r.set, r.value, {r.x, kFloorY + 3, -46}, 1.5f);
    d.addComponent<AnimationIndexer>().index = r.index;
    layout.add(d, P{{wide.x, kFloorY + 2.4f, wide.z}, Quat::axisAngle({0, 1, 0}, i == 0 ? -20.0f : 25.0f), {1.2f, 1.2f, 1.2f}},
               group);
  }

  engine::Object& ball = decoration("MirrorBall");
  engine::Object& ballMesh = meshObject(world, ball, "Ball", "stage/mirrorBall", {30, 38, -66});
  ballMesh.addComponent<Spin>().degreesPerSecond = 40;
  layout.add(ballMesh, P{{106, 22, 8}, {}, {0.55f, 0.55f, 0.55f}});

  engine::Object& wall = decoration("LedWall");
  // Only the wall object gets a landscape place; the frame and the bars are its children and move
  // with it.
  layout.add(wall, StageLayout::around({30, 0, -73}, {110, 0, 6}, -35, 0.26f));
  meshObject(world, wall, "Frame", "stage/ledFrame");
  auto& led = wall.addComponent<LedWall>();
  // The music player's band levels while its analysis runs; the one listener stays its own.
  led.levels = []() -> const std::vector<float>* {
    // Looked up at each call, not once at building time, so a player that appears later is found
    // and a missing one gives null. The pointer leads into the player's own levels and must not be
    // kept beyond the call's use.
    const BGMPlayer* music = BGMPlayer::instance.get();
    return music && music->onSpectrum ? &music->visualScale : nullptr;
  };
  for (int i = 0; i < 12; ++i) {
    // Runs from 0 to 1 over the twelve bars: x goes from -11 to 71 in steps of about 7.5, which
    // leaves gaps of roughly 2.3 between bars 5.2 wide.
    const float t = static_cast<float>(i) / 11.0f;
    engine::Object& bar = meshObject(world, wall, "Bar" + std::to_string(i), "stage/ledBar", {-11 + 82 * t, kFloorY + 1, -72.5f});
    // The bar mesh is white, so the material's colour shows as it is, from light blue at the first
    // bar to pink at the last.
    bar.getComponent<engine::MeshRenderer>()->material.color = {0.3f + 0.7f * t, 0.9f - 0.6f * t, 1.0f - 0.3f * t, 1};
    // The mesh is one unit high from its base, so the y scale is the bar's height and the foot
    // stays in place.
    bar.transform().setLocalScale({1, led.restHeight, 1});
    led.bars.push_back(bar);
  }

  engine::Object& spot = decoration("FollowSpot");
  // The walker moves the lead dancer, and the lamp and the pool of light each follow that object
  // through a component of their own, so one walk carries the whole group.
  engine::Object& lead = dancer(world, spot, "LeadDancer", setting, 0, 2048, {0, kFloorY, -58}, 1.6f);
  auto& walk = lead.addComponent<StageWalker>();
  walk.fromX = 0;
  walk.toX = 60;
  engine::Object& lamp = meshObject(world, spot, "Lamp", "stage/spot");
  auto& aim = lamp.addComponent<Dance_mocap_04_follow_player>();
  aim.player = lead;
  aim.cameraHeight = 34;
  aim.cameraDistance = 8;
  engine::Object& pool = meshObject(world, spot, "Pool", "stage/pool");
  auto& under = pool.addComponent<Dance_mocap_04_follow_player>();
  under.player = lead;
  // With no distance and a height just above the floor, the pool stays under the dancer, while the
  // lamp keeps 34 up and 8 away.
  under.cameraHeight = kFloorY + 0.05f;
  under.cameraDistance = 0;
  // These two are given to the layout as components; the dancer and the lamp get no landscape
  // placement through add().
  layout.walker = walk;
  layout.lamp = aim;

  // Switched off only after everything is built and registered with the layout. The floor and the
  // backdrop are not in this list and stay visible; the caller switches on the decorations it
  // wants.
  for (auto& d : decorations) d->setActive(false);
  return decorations;
}

}  // namespace game
