// Renders the still previews of the shop's costume cards: each costume on the model view's
// dancer, mid-dance, on its little stage, written as assets/Pictures/Costum<N>.png. Needs a
// display (Xvfb will do):
//
//   dt_costum_previews [FOLDER]        (default: the tree's assets/Pictures)
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "game/progression/ContentData.h"
#include "game/scenes/CostumOutfits.h"
#include "game/scenes/DanceClips.h"
#include "game/scenes/DancerLibrary.h"
#include "game/scenes/StudioLights.h"

namespace {

constexpr int kSize = 256;

// The dancer of costume `index` lit as on the board, seen a little from above.
void buildStage(engine::World& world, int index, const engine::Color& tileColour) {
  engine::Object& cameraObject = world.createObject("Camera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.fieldOfView = 38;
  camera.background = {0.16f, 0.1f, 0.3f, 1};
  cameraObject.transform().setPosition({0, 10.5f, 25});
  cameraObject.transform().setRotation(engine::Quat::euler(5, 180, 0));

  game::addStudioLights(world, {{40, 160, 0}, 0.9f, {20, 230, 0}, 0.4f, {0.45f, 0.4f, 0.52f, 1}});

  engine::Object& floor = world.createObject("Floor");
  floor.transform().setLocalScale({0.95f, 1, 0.95f});
  auto& floorRenderer = floor.addComponent<engine::MeshRenderer>();
  floorRenderer.mesh = game::kCellMesh;
  floorRenderer.material.color = {0.55f, 0.4f, 0.85f, 1};

  engine::Object& model = world.createObject("Model");
  model.transform().setRotation(engine::Quat::euler(0, 12, 0));
  auto& animator = model.addComponent<engine::Animator>();
  animator.controller = game::danceControllerName(0);
  engine::Object& body = world.createObject("body", &model);
  auto& skin = body.addComponent<engine::SkinnedMeshRenderer>();
  skin.mesh = game::costumMeshName(index);
  skin.material.color = tileColour;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::path(DT_ASSETS_DIR) / "Pictures";
  std::filesystem::create_directories(folder);
  game::registerBoardModels(engine::ModelLibrary::shared());
  game::registerCostumModels(engine::ModelLibrary::shared());
  const game::GameSettingData setting = game::loadGameSetting();
  // The starting look wears the 2048 tile's colour, as the model view shows it.
  const engine::Color tileColour = setting.colors.size() > 10 ? setting.colors[10] : engine::Color::white();

  for (int i = 0; i < game::kCostumOutfitCount; ++i) {
    engine::Engine engine;
    engine.world().registerScene("preview", [i, tileColour](engine::World& w) { buildStage(w, i, tileColour); });
    engine.world().loadScene("preview");
    engine::DesktopApp app(engine);
    engine::DesktopConfig config;
    config.window.width = kSize;
    config.window.height = kSize;
    config.fixedDeltaTime = 1.0 / 60.0;
    config.audio = false;
    if (engine::Status opened = app.open(config); !opened) {
      std::fprintf(stderr, "dt_costum_previews: no window (%s); run it under a display or Xvfb\n", opened.message().c_str());
      return 1;
    }
    // Half a second into the dance: arms out, a clear silhouette.
    for (int f = 0; f < 30; ++f) app.runFrame();
    const std::filesystem::path file = folder / ("Costum" + std::to_string(i) + ".png");
    app.requestScreenshot(file);
    app.runFrame();
    std::printf("%s\n", file.string().c_str());
  }
  return 0;
}
