/*
 * Checks the board's generated models from two sides: two tests build the whole board scene in a
 * real engine, and the rest read meshes, skeletons and clips straight from the shared model
 * library. The scene tests follow names from renderers and animators back to library entries, and
 * from a settings file to the controller a tile ends up with. The others loop over dance sets and
 * figures or variations and measure raw vertices, joints and keys. The library is shared by the
 * whole process and filled on first need, so no test relies on another having run before it.
 */
#include "game/scenes/DancerLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <fstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/TempFolder_test.h"
#include "engine/resources/AssetsOverride_test.h"
#include "engine/resources/Resources.h"
#include "game/progression/ConceptDataManager.h"
#include "game/progression/ContentData.h"
#include "game/progression/GameSetting.h"
#include "engine/render/Components.h"
#include "game/board/MetroGame.h"
#include "game/scenes/DanceClips.h"
#include "game/scenes/DancerFigure.h"
#include "game/scenes/DancerRig.h"
#include "game/scenes/MetropolisScene.h"
#include "game/scenes/StageDecorations.h"

namespace game {
namespace {

// Calling this repeatedly is cheap: registration returns early once the cell mesh and the last
// set's controller are present, so the models are built once per process.
const engine::ModelLibrary& library() {
  registerBoardModels(engine::ModelLibrary::shared());
  return engine::ModelLibrary::shared();
}

// The board scene, with one tile of every dance set added, names only what the library holds.
TEST(DancerLibraryTest, EveryModelAndControllerTheBoardSceneNamesResolves) {
  // Declared before the engine, so it is destroyed after it and the preferences' folder outlasts
  // everything that may still use it.
  engine::testing_support::TempFolder folder;
  engine::Engine engine;
  auto prefs = std::make_shared<engine::Preferences>(folder.path());
  ASSERT_TRUE(prefs->open().isOk());
  engine.setPreferences(prefs);
  registerMetropolisScene(engine.world());
  engine.world().loadScene(kMetropolisScene);
  engine.world().startPending();
  ASSERT_TRUE(MetroGame::instance);
  ASSERT_EQ(MetroGame::instance->dances.size(), static_cast<size_t>(kDanceSetCount));
  // Each template creates eleven dancers, 2 to 2048, so six tiles bring in the 66 dancer meshes
  // counted below.
  for (const engine::Template& dance : MetroGame::instance->dances) engine.world().instantiate(dance);
  // Every stage's decoration stands, as for a player who owns them all.
  for (const StageConcept& stage : ConceptDataManager::instance->stageConcept) {
    // Stages beyond those that have a decoration leave this reference empty.
    if (stage.gameObject) stage.gameObject->setActive(true);
  }

  const engine::ModelLibrary& lib = engine::ModelLibrary::shared();
  // Sets, so a mesh or controller shared by many objects counts once.
  std::set<std::string> meshes, controllers;
  for (auto* r : engine.world().findObjectsOfType<engine::Renderer>()) {
    if (!r->mesh.empty()) meshes.insert(r->mesh);
  }
  for (auto* a : engine.world().findObjectsOfType<engine::Animator>()) {
    // The tag keeps out the level bar's and the fever sign's animators, whose controllers are not
    // dances and would upset the count.
    if (a->object().compareTag("Dancer")) controllers.insert(a->controller);
  }
  // An exact count: 2 + 6 * 11 + 2 = 70, plus the stage meshes. Giving the scene another mesh name
  // means changing this sum too.
  EXPECT_EQ(meshes.size(), static_cast<size_t>(2 + kDanceSetCount * kFigureCount + 2 + kStageMeshCount))
      << "the cell, its light, 66 dancers, the floor, the backdrop and the decorations' own meshes";
  for (const std::string& name : meshes) {
    const engine::MeshData* mesh = lib.mesh(name);
    ASSERT_NE(mesh, nullptr) << name;
    if (mesh->skinned) {
      EXPECT_NE(lib.skeleton(mesh->skeleton), nullptr) << name;
    }
  }
  // Two sets given the same dance in the settings file would merge into one name here and fail the
  // count.
  EXPECT_EQ(controllers.size(), static_cast<size_t>(kDanceSetCount));
  for (const std::string& name : controllers) {
    const engine::AnimatorController* c = lib.controller(name);
    ASSERT_NE(c, nullptr) << name;
    ASSERT_EQ(c->clips.size(), static_cast<size_t>(kDanceVariations)) << name;
    EXPECT_EQ(c->clipParameter, "Dance") << name << ": the tiles and the model view pick the variation by it";
    for (const std::string& clip : c->clips) EXPECT_NE(lib.clip(clip), nullptr) << clip;
  }
}

// A settings file naming a dance that does not exist is reported, and the tiles dance their own.
TEST(DancerLibraryTest, AnUnknownDanceInTheSettingsFileFallsBackToTheSetsOwn) {
  // Read before the override below is in place, so the test starts from the real settings and
  // changes a single entry.
  auto text = engine::loadResourceBytes(kGameSettingResource);
  ASSERT_TRUE(text.isOk()) << text.message();
  auto settings = nlohmann::json::parse(*text);
  settings["danceSets"][2] = "tango";
  engine::testing_support::TempFolder assets, data;
  std::filesystem::create_directories(assets.path() / "Data");
  // The sounds are linked from the real assets folder, whose path is taken before the override, so
  // just the settings differ from a normal run.
  for (const char* sounds : {"Sounds", "Music"}) {
    std::filesystem::create_directory_symlink(std::filesystem::path(engine::assetsFolder()) / sounds, assets.path() / sounds);
  }
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the scene reads it.
  std::ofstream(assets.path() / kGameSettingResource) << settings.dump();
  engine::LogCapture log;
  // Held in an optional so that the override can end before the scope does; the scene reads its
  // settings while loading, and the checks afterwards work on what it kept.
  std::optional<engine::testing_support::AssetsOverride> useAssets(std::in_place, assets.path().string());
  engine::Engine engine;
  auto prefs = std::make_shared<engine::Preferences>(data.path());
  ASSERT_TRUE(prefs->open().isOk());
  engine.setPreferences(prefs);
  registerMetropolisScene(engine.world());
  engine.world().loadScene(kMetropolisScene);
  useAssets.reset();

  EXPECT_EQ(log.count(engine::LogLevel::Error, "names the dance \"tango\""), 1);
  ASSERT_TRUE(GameSetting::instance);
  // Entry 2 falls back to the controller of set 2 % 6 = 2.
  EXPECT_EQ(GameSetting::instance->danceSets[2], "dance2");
  // The template took its controller name when the scene was built, so this also proves that the
  // fallback happened before the tile templates were made.
  engine::Object& tile = engine.world().instantiate(MetroGame::instance->dances[2]);
  for (auto* a : tile.getComponentsInChildren<engine::Animator>(true)) EXPECT_EQ(a->controller, "dance2");
}

// Guards what skinning relies on: the shared joint list, sound triangle indices and normalised
// weights. One clip drives all the figures, so a missing or extra joint would break the match
// between tracks and joints.
TEST(DancerLibraryTest, EveryDancerHasTheFullSkeletonAndValidSkinning) {
  const auto& lib = library();
  for (int set = 0; set < kDanceSetCount; ++set) {
    for (int value = 2; value <= 2048; value *= 2) {
      const std::string name = dancerMeshName(set, value);
      const engine::MeshData& mesh = *lib.mesh(name);
      const engine::Skeleton& skeleton = *lib.skeleton(mesh.skeleton);
      ASSERT_EQ(skeleton.joints.size(), static_cast<size_t>(kDancerJointCount)) << name;
      for (const char* joint : {"hips", "spine", "chest", "head", "upperArm.L", "lowerArm.R", "upperLeg.L", "lowerLeg.R"}) {
        EXPECT_GE(skeleton.find(joint), 0) << name << " lacks " << joint;
      }
      // A parent's index is below its child's, so one forward pass over the joints can place them
      // all; the root's -1 passes as well.
      for (size_t j = 0; j < skeleton.joints.size(); ++j) EXPECT_LT(skeleton.joints[j].parent, static_cast<int>(j));
      ASSERT_TRUE(mesh.skinned);
      ASSERT_EQ(mesh.indices.size() % 3, 0u);
      for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size()) << name;
      for (const engine::Vertex& v : mesh.vertices) {
        EXPECT_NEAR(v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3], 1.0f, 1e-5f);
        for (int k = 0; k < 4; ++k) {
          // A slot of zero weight adds nothing to the vertex, so its joint index is not checked.
          if (v.weights[k] > 0) {
            EXPECT_LT(v.joints[k], kDancerJointCount) << name;
          }
        }
      }
    }
  }
}

// Feet on the floor, a size that fits a 20-unit cell, and each figure taller than the last but
// one (the tile values grow, so do their dancers).
TEST(DancerLibraryTest, DancersStandOnTheFloorAtTheirSize) {
  const auto& lib = library();
  for (int set = 0; set < kDanceSetCount; ++set) {
    for (int figure = 0; figure < kFigureCount; ++figure) {
      // The shift turns a figure into its tile value: 2 << 0 = 2 and 2 << 10 = 2048.
      const std::string name = dancerMeshName(set, 2 << figure);
      float low = 1e9f, high = -1e9f, wide = 0;
      for (const engine::Vertex& v : lib.mesh(name)->vertices) {
        low = std::min(low, v.position.y);
        high = std::max(high, v.position.y);
        // The farthest reach from the figure's upright axis along x or z, measured in the rest
        // pose; arms flung out by a dance are not covered.
        wide = std::max({wide, std::fabs(v.position.x), std::fabs(v.position.z)});
      }
      EXPECT_NEAR(low, 0.0f, 0.05f) << name;
      EXPECT_GE(high, 12.0f) << name;
      // Taken from the mesh, so hats and hair count toward this limit, unlike the look's height
      // below, which ends at the top of the head.
      EXPECT_LE(high, 17.5f) << name;
      EXPECT_LT(wide, 8.0f) << name << " reaches into the next cell";
      // A figure may be up to 0.5 shorter than the one before it: after one of 14 units, 13.5
      // still passes. Figure 0 has no predecessor and is compared with 0.
      EXPECT_GE(dancerLook(set, figure).height, figure == 0 ? 0.0f : dancerLook(set, figure - 1).height - 0.5f) << name;
    }
  }
}

// A player tells the values apart by figure: no two of a set share hair, hat and accessory, and
// the meshes themselves differ.
TEST(DancerLibraryTest, TheElevenFiguresOfASetAreDistinct) {
  const auto& lib = library();
  for (int set = 0; set < kDanceSetCount; ++set) {
    std::set<std::tuple<DancerHair, DancerHat, DancerExtra>> looks;
    std::set<std::pair<size_t, int>> shapes;
    std::set<DancerExtra> extras;
    for (int figure = 0; figure < kFigureCount; ++figure) {
      const FigureLook s = dancerLook(set, figure);
      looks.insert({s.hair, s.hat, s.extra});
      extras.insert(s.extra);
      const engine::MeshData& mesh = *lib.mesh(dancerMeshName(set, 2 << figure));
      float high = 0;
      for (const engine::Vertex& v : mesh.vertices) high = std::max(high, v.position.y);
      // Vertex count paired with the top in hundredths of a unit, so 14.237 becomes 1424. Figures
      // with equal vertex counts still differ if their rounded heights do.
      shapes.insert({mesh.vertices.size(), static_cast<int>(std::lround(high * 100))});
    }
    EXPECT_EQ(looks.size(), static_cast<size_t>(kFigureCount)) << "set " << set;
    // Stricter than the check above: there are eleven accessories for eleven figures, so each is
    // used exactly once in a set, and a twelfth figure would need a new accessory.
    EXPECT_EQ(extras.size(), static_cast<size_t>(kFigureCount)) << "set " << set << ": each figure has its own accessory";
    EXPECT_EQ(shapes.size(), static_cast<size_t>(kFigureCount)) << "set " << set;
  }
}

// Compares the vertex colours in order and exactly, so a single differing vertex is enough; it
// proves that the sets differ, not that the difference is easy to see.
TEST(DancerLibraryTest, DanceSetsDressTheSameFigureDifferently) {
  const auto& lib = library();
  for (int figure = 0; figure < kFigureCount; ++figure) {
    std::set<std::vector<float>> palettes;
    for (int set = 0; set < kDanceSetCount; ++set) {
      std::vector<float> colours;
      for (const engine::Vertex& v : lib.mesh(dancerMeshName(set, 2 << figure))->vertices) {
        colours.insert(colours.end(), {v.color.r, v.color.g, v.color.b});
      }
      palettes.insert(colours);
    }
    EXPECT_EQ(palettes.size(), static_cast<size_t>(kDanceSetCount)) << "figure " << figure;
  }
}

// Clips are whole bars of the shared beat, cover every joint, and end on their first key so the
// loop has no seam; the variations of a set differ from each other.
TEST(DancerLibraryTest, DanceClipsLoopSeamlesslyOnWholeBars) {
  const auto& lib = library();
  for (int set = 0; set < kDanceSetCount; ++set) {
    std::set<std::vector<float>> motions;
    for (int v = 0; v < kDanceVariations; ++v) {
      const engine::AnimationClip& clip = *lib.clip(danceClipName(set, v));
      const float bars = clip.length / danceBarSeconds();
      EXPECT_NEAR(bars, std::round(bars), 1e-5f) << clip.name;
      // Needed beside the rounding check, which a clip of length zero would pass.
      EXPECT_GE(bars, 1.0f) << clip.name;
      ASSERT_EQ(clip.tracks.size(), static_cast<size_t>(kDancerJointCount)) << clip.name;
      std::vector<float> signature;
      for (const engine::JointTrack& track : clip.tracks) {
        ASSERT_GE(track.times.size(), 2u);
        EXPECT_EQ(track.times.front(), 0.0f);
        // Exact, not approximate: the last key must carry the clip's own length, and the first and
        // last rotations below must match to the bit.
        EXPECT_EQ(track.times.back(), clip.length);
        EXPECT_TRUE(std::is_sorted(track.times.begin(), track.times.end()));
        ASSERT_EQ(track.rotations.size(), track.times.size());
        EXPECT_EQ(track.rotations.front(), track.rotations.back()) << clip.name << " joint " << track.joint;
        if (!track.translations.empty()) {
          EXPECT_EQ(track.translations.front(), track.translations.back()) << clip.name;
        }
        // One key from inside the loop, since the first and last are equal: with 9 keys this takes
        // key 3. The samples of all 17 joints form the clip's signature of 51 numbers.
        const engine::Quat& q = track.rotations[track.rotations.size() / 3];
        signature.insert(signature.end(), {q.x, q.y, q.z});
      }
      motions.insert(signature);
      // The pose a moment before the end meets the pose at the start.
      const engine::Skeleton& skeleton = *lib.skeleton(dancerMeshName(set, 64));
      // Just short of the end, so the pose comes from blending into the last key, which would show
      // a jump that equal end keys alone could hide.
      const engine::Pose end = engine::samplePose(skeleton, &clip, clip.length - 1e-4f);
      const engine::Pose start = engine::samplePose(skeleton, &clip, 0);
      for (size_t j = 0; j < start.positions.size(); ++j) {
        EXPECT_NEAR((end.positions[j] - start.positions[j]).magnitude(), 0.0f, 0.02f) << clip.name << " joint " << j;
      }
    }
    EXPECT_EQ(motions.size(), static_cast<size_t>(kDanceVariations)) << "set " << set;
  }
}

// On the smallest figure (the kid of tile 2) some joint of every variation travels far enough to
// see from the board camera.
TEST(DancerLibraryTest, EveryVariationMovesVisibly) {
  const auto& lib = library();
  // One skeleton serves the clips of all the sets because the joints and their order are shared;
  // just the proportions differ.
  const engine::Skeleton& skeleton = *lib.skeleton(dancerMeshName(0, 2));
  for (int set = 0; set < kDanceSetCount; ++set) {
    for (int v = 0; v < kDanceVariations; ++v) {
      const engine::AnimationClip& clip = *lib.clip(danceClipName(set, v));
      const engine::Pose start = engine::samplePose(skeleton, &clip, 0);
      float moved = 0;
      // Samples four times a beat and keeps the greatest distance of a joint from its starting
      // place, not the length of its path.
      for (float t = 0; t < clip.length; t += danceBeatSeconds() / 4) {
        const engine::Pose p = engine::samplePose(skeleton, &clip, t);
        for (size_t j = 0; j < p.positions.size(); ++j) {
          moved = std::max(moved, (p.positions[j] - start.positions[j]).magnitude());
        }
      }
      EXPECT_GT(moved, 0.8f) << clip.name;
    }
  }
}

TEST(DancerLibraryTest, TheCellIsASlabUnderTheFloor) {
  const engine::MeshData& cell = *library().mesh(kCellMesh);
  EXPECT_FALSE(cell.skinned);
  float top = -1e9f, wide = 0;
  for (const engine::Vertex& v : cell.vertices) {
    top = std::max(top, v.position.y);
    wide = std::max(wide, std::fabs(v.position.x));
  }
  // The raised top is centred at y = -0.12 with a half-height of 0.12, so it ends exactly at the
  // floor where the dancers' feet stand.
  EXPECT_NEAR(top, 0.0f, 1e-4f);
  EXPECT_GT(wide, 8.0f);
  // Half the width is measured: at 9.2 two neighbours take up 18.4 of the 20 units and leave a gap
  // of 1.6.
  EXPECT_LT(wide, 10.0f) << "neighbouring cells 20 apart keep a gap";
}

}  // namespace
}  // namespace game
