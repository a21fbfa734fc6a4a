// Renders the catalogue's pictures from the game's own models: one picture per dance set (its
// dancer mid-move), one per stage (its decoration alone on the floor) and the host character of
// the dance set panel. Writes PNGs into the given folder (the host on a key colour that
// tools/catalogue_pictures.sh makes transparent). Needs a display (Xvfb will do).
//
// Usage: dt_catalogue_pictures OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "game/progression/ContentData.h"
#include "game/progression/GameSetting.h"
#include "game/scenes/DancerLibrary.h"
#include "game/scenes/DancerRig.h"
#include "game/progression/StageMotion.h"
#include "game/scenes/StageDecorations.h"
#include "game/scenes/StudioLights.h"

namespace {

constexpr int kSize = 512;
constexpr float kFieldOfView = 30;

struct Bounds {
  engine::Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
  void add(engine::Vec3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  engine::Vec3 centre() const { return (min + max) * 0.5f; }
  float radius() const { return (max - min).magnitude() * 0.5f; }
};

// Where the meshes under `root` reach, in world space (only the vertices `keep` accepts, in the
// mesh's own coordinates, when it is given).
Bounds boundsOf(engine::Object& root, Bounds b = {}, const std::function<bool(engine::Vec3)>& keep = nullptr) {
  for (engine::Renderer* r : root.getComponentsInChildren<engine::Renderer>()) {
    const engine::MeshData* mesh = engine::ModelLibrary::shared().mesh(r->mesh);
    if (!mesh) continue;
    const engine::Transform& t = r->transform();
    const engine::Vec3 s = t.lossyScale();
    for (const engine::Vertex& v : mesh->vertices) {
      if (!keep || keep(v.position)) b.add(t.position() + t.rotation() * (v.position * s));
    }
  }
  return b;
}

void addLights(engine::World& world) {
  game::addStudioLights(world, {{40, 160, 0}, 0.9f, {20, 230, 0}, 0.4f, {0.45f, 0.42f, 0.55f, 1}});
}

// A camera in front of and a little above `b`, framing it whole.
void frame(engine::World& world, const Bounds& b, float pitchDegrees, engine::Color background, float margin = 1.08f) {
  engine::Object& o = world.createObject("Camera");
  auto& camera = o.addComponent<engine::Camera>();
  camera.fieldOfView = kFieldOfView;
  camera.background = background;
  camera.farClip = 2000;
  const float pitch = pitchDegrees * 3.14159265f / 180.0f;
  const float distance = b.radius() * margin / std::sin(kFieldOfView * 3.14159265f / 360.0f);
  const engine::Vec3 dir{0, std::sin(pitch), std::cos(pitch)};
  o.transform().setPosition(b.centre() + dir * distance);
  o.transform().setRotation(engine::Quat::euler(pitchDegrees, 180, 0));
}

engine::Object& dancer(engine::World& world, const game::GameSettingData& setting, int set, const game::DancerLook& look,
                       int variation) {
  engine::Object& o = world.createObject("Dancer");
  auto& animator = o.addComponent<engine::Animator>();
  animator.controller = setting.danceSets[static_cast<size_t>(set) % setting.danceSets.size()];
  animator.setInteger("Dance", variation);
  engine::Object& body = world.createObject("body", &o);
  auto& skin = body.addComponent<engine::SkinnedMeshRenderer>();
  skin.mesh = look.mesh;
  skin.material.color = look.colour;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dt_catalogue_pictures OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  engine::Engine engine;
  engine::DesktopApp app(engine);
  engine::DesktopConfig config;
  config.window.width = kSize;
  config.window.height = kSize;
  config.window.resizable = false;
  config.audio = false;
  config.fixedDeltaTime = 1.0 / 60.0;
  if (auto s = app.open(config); !s) {
    std::fprintf(stderr, "dt_catalogue_pictures: %s\n", s.message().c_str());
    return 1;
  }
  const game::GameSettingData setting = game::loadGameSetting();
  game::registerBoardModels(engine::ModelLibrary::shared());

  // Builds a scene with `build`, lets it settle for two frames, places the camera with `aim` and
  // keeps the frame `frames` in.
  auto picture = [&](const std::string& file, int frames, const std::function<void(engine::World&)>& build,
                     const std::function<void(engine::World&)>& aim) {
    engine::World& world = engine.world();
    world.registerScene(file, build);
    world.loadScene(file);
    for (int i = 0; i < frames; ++i) {
      if (i == 2) aim(world);
      if (i == frames - 1) app.requestScreenshot(out / file);
      app.runFrame();
    }
  };

  for (int set = 0; set < game::kDanceSetCount; ++set) {
    picture(
        "Dance" + std::to_string(set) + ".png", 50 + set * 7,
        [&, set](engine::World& world) {
          addLights(world);
          dancer(world, setting, set, game::danceSetCardLook(setting.colors, set), set + 1);
        },
        [&](engine::World& world) {
          // Framed as the live view frames the chosen card's dancer.
          const Bounds b = boundsOf(*world.find("Dancer"));
          engine::Object& o = world.createObject("Camera");
          auto& camera = o.addComponent<engine::Camera>();
          camera.fieldOfView = game::kCardFraming.fieldOfView;
          camera.background = game::kCardFraming.background;
          camera.farClip = 2000;
          o.transform().setPosition(game::cardCameraPosition(b.min, b.max));
          o.transform().setRotation(engine::Quat::euler(game::kCardFraming.pitch, 180, 0));
        });
  }

  // Which part of each decoration its picture frames, and how tightly.
  struct StageShot {
    const char* part;  // the object to frame (the decoration itself when empty)
    float pitch, margin;
  };
  const StageShot shots[game::kStageDecorationCount] = {
      {"", 16, 0.62f},        {"Left", 14, 0.95f},         {"", 12, 0.62f},   {"", 16, 0.62f},
      {"BackingDancer", 14, 1.5f}, {"Ball", 8, 1.2f}, {"", 10, 0.66f}, {"LeadDancer", 16, 2.2f}};
  for (int stage = 0; stage < game::kStageDecorationCount; ++stage) {
    const StageShot shot = shots[stage];
    picture(
        "Stage" + std::to_string(stage) + ".png", 40,
        [&, stage](engine::World& world) {
          game::GameSetting& own = world.createObject("Setting").addComponent<game::GameSetting>();
          own.colors = setting.colors;
          own.danceSets = setting.danceSets;
          addLights(world);
          auto decorations = game::buildStage(world, own);
          if (engine::Object* backdrop = world.find("Backdrop")) backdrop->setActive(false);
          engine::Object& decoration = *decorations[static_cast<size_t>(stage)];
          decoration.setActive(true);
          // The LED wall shows a beat in its picture.
          if (auto* wall = decoration.getComponent<game::LedWall>()) {
            static const std::vector<float> beat{18, 22, 16, 12, 20, 9, 14, 24, 17, 11, 19, 13};
            wall->levels = [] { return &beat; };
          }
        },
        [&, stage, shot](engine::World& world) {
          engine::Object& decoration = *world.find("Stage")->transform().children()[static_cast<size_t>(stage + 2)];
          engine::Object* part = *shot.part ? decoration.transform().find(shot.part) : &decoration;
          // The ball without its long rod; the dancers with their risers and the spot's pool.
          Bounds b = boundsOf(*part, {}, stage == 5 ? [](engine::Vec3 v) { return v.y < 6.5f; }
                                                    : std::function<bool(engine::Vec3)>());
          frame(world, b, shot.pitch, {0.1f, 0.07f, 0.2f, 1}, shot.margin);
        });
  }

  picture(
      "Host.png", 24,
      [&](engine::World& world) {
        addLights(world);
        dancer(world, setting, 4, {game::dancerMeshName(4, 1024), setting.colors[8]}, 0);
      },
      [&](engine::World& world) {
        Bounds b = boundsOf(*world.find("Dancer"));
        // Head and shoulders: the upper half of the figure.
        b.min.y = b.min.y + (b.max.y - b.min.y) * 0.42f;
        frame(world, b, 6, {0, 1, 0, 1}, 0.75f);
      });
  std::printf("pictures written to %s\n", out.string().c_str());
  return 0;
}
