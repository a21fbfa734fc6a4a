#include "game/scenes/StandaloneScene.h"

#include <array>
#include <memory>

#include "engine/render/Components.h"
#include "engine/render/Model.h"
#include "game/base/LocalizationManager.h"
#include "game/board/Game.h"
#include "game/board/Tile.h"
#include "game/board/TileAnimator.h"

namespace game {
namespace {

// A unit cube with one normal per face, so flat tiles shade evenly.
std::shared_ptr<engine::MeshData> makeBox() {
  auto mesh = std::make_shared<engine::MeshData>();
  struct Face {
    engine::Vec3 normal, u, v;
  };
  const std::array<Face, 6> faces = {{
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  }};
  for (const Face& f : faces) {
    const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    const engine::Vec3 centre = f.normal * 0.5f;
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& c : corners) {
      engine::Vertex vertex;
      vertex.position = centre + f.u * c[0] + f.v * c[1];
      vertex.normal = f.normal;
      mesh->vertices.push_back(vertex);
    }
    for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh->indices.push_back(base + i);
  }
  return mesh;
}

engine::Template boxTemplate(const char* name, engine::Color color, engine::Vec3 scale) {
  return {name, [color, scale](engine::Object& root) {
            root.transform().setLocalScale(scale);
            auto& renderer = root.addComponent<engine::MeshRenderer>();
            renderer.mesh = kStandaloneBoxMesh;
            renderer.material.color = color;
            renderer.castShadows = false;
          }};
}

engine::Template tileTemplate() {
  return {"Tile", [](engine::Object& root) {
            root.setTag("Tile");
            root.transform().setLocalScale(TileAnimator::kEntryScale);
            auto& renderer = root.addComponent<engine::MeshRenderer>();
            renderer.mesh = kStandaloneBoxMesh;
            renderer.castShadows = false;
            // The number sits just in front of the face; the tile is turned half a turn about the
            // view axis, so the text is turned back to read upright.
            engine::Object& face = root.world().createObject("Value", &root);
            face.transform().setLocalPosition({0, 0, -0.6f});
            face.transform().setLocalRotation(engine::Quat::euler(0, 0, 180));
            face.transform().setLocalScale({0.075f, 0.075f, 1});
            face.addComponent<engine::TextMesh>().fontSize = 64;
            root.addComponent<Tile>();
            root.addComponent<TileAnimator>();
          }};
}

}  // namespace

void buildStandaloneScene(engine::World& world, DeviceLanguage language) {
  world.createObject("LocalizationManager").addComponent<LocalizationManager>().edtorLanguage = language;
  engine::ModelLibrary& models = engine::ModelLibrary::shared();
  if (!models.mesh(kStandaloneBoxMesh)) models.addMesh(kStandaloneBoxMesh, makeBox());

  // The camera looks along +z at the board from in front of it; the board moves it so the board
  // fills the square the overlay's layout leaves for it.
  engine::Object& cameraObject = world.createObject("Main Camera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.fieldOfView = 20;  // narrow, so the tiles stand square on their cells anywhere on the screen
  camera.background = {0.98f, 0.97f, 0.94f, 1};
  cameraObject.transform().setPosition({0.37f, -6.52f, -20});
  auto& light = world.createObject("Key Light").addComponent<engine::Light>();
  light.kind = engine::Light::Kind::Ambient;
  light.intensity = 0.8f;  // the tiles show their own colours, not washed out

  engine::Object& controller = world.createObject("Game");
  auto& game = controller.addComponent<Game>();
  game.backGround = boxTemplate("Background", {0.73f, 0.68f, 0.63f, 1}, {6.2f, 6.2f, 0.05f});
  game.cell = boxTemplate("Cell", {0.80f, 0.76f, 0.71f, 1}, {1.36f, 1.36f, 0.05f});
  game.slider = tileTemplate();
  // Pictures by resource name: assets/Textures/NewGame.png and GameOver.png (tools/standalone_textures.sh).
  game.buttonTexture = "Textures/NewGame";
  game.backgroundTexture = "Textures/GameOver";
}

void registerStandaloneScene(engine::World& world, DeviceLanguage language) {
  world.registerScene(kStandaloneScene, [language](engine::World& w) { buildStandaloneScene(w, language); });
}

}  // namespace game
