// The stand-alone board's tile objects: short-lived objects made per value, named after their
// cell, redrawn from the board after every changing move.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Components.h"
#include "game/board/Game.h"
#include "game/board/Tile.h"
#include "game/board/TileAnimator.h"
#include "game/board/TurnLoop.h"

namespace game {
namespace {
// Tiles stand a little in front of the cell bases, which stand in front of the background.
constexpr float kTileDepth = -0.2f;
// The tile template's face reads upright once turned half a turn about the view axis.
const engine::Quat kTileRotation = engine::Quat::euler(0, 0, 180);
}  // namespace

engine::Vec3 Game::gridToWorldPosition(int x, int y) const {
  const float step = tileSize + spacing;
  return {horizontalSpacing + static_cast<float>(x) * step, verticalSpacing - static_cast<float>(y) * step, kTileDepth};
}

engine::Vec2 Game::worldToGridPosition(engine::Vec3 position) const {
  const float step = tileSize + spacing;
  return {(position.x - horizontalSpacing) / step, -(position.y - verticalSpacing) / step};
}

engine::Object& Game::createTile(int x, int y, int value) {
  engine::Object& tile = object().world().instantiate(slider, gridToWorldPosition(x, y), kTileRotation);
  tile.setName(cellName(x, y));
  if (auto* t = tile.getComponent<Tile>()) t->setValue(value);
  return tile;
}

void Game::showTheGrid() {
  for (engine::Object* tile : object().world().findGameObjectsWithTag("Tile")) tile->destroy();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      if (grid[x][y] != 0) slider1 = &createTile(x, y, grid[x][y]);
    }
  }
}

void Game::animateTiles() {
  animationFinished = false;
  slideTileObjects<TileAnimator>(object().world());
}

bool Game::checkForAnimation() const { return tileObjectsArrived<TileAnimator>(object().world()); }

void Game::onTileTravel(int sourceX, int sourceY, int targetX, int targetY) {
  // Objects keep the name of the cell they were made for, so the slide finds the moving tile
  // by its source cell even after tiles in front of it have moved this turn.
  engine::Object* tile = object().world().find(cellName(sourceX, sourceY));
  if (!tile) return;
  if (auto* a = tile->getComponent<TileAnimator>()) {
    a->setPosition(gridToWorldPosition(sourceX, sourceY), gridToWorldPosition(targetX, targetY));
  }
}

void Game::fitCamera() {
  engine::Camera* camera = object().world().findObjectOfType<engine::Camera>();
  if (!camera) return;
  const StandaloneLayout l = layout();
  if (l.board.height <= 0) return;
  const float extent = backGroundInstance ? backGroundInstance->transform().localScale().x : 6.2f;
  // The height the camera must see at the board's plane for the background to fill its square,
  // and so the distance at the camera's opening angle; then the camera is moved off the board's
  // centre by as much as the square stands off the screen's centre.
  const float visible = extent * l.canvas.y / l.board.height;
  const float distance = visible / (2 * std::tan(camera->fieldOfView * 3.14159265f / 360.0f));
  const float perUnit = visible / l.canvas.y;
  const float offsetX = l.board.left + l.board.width / 2 - l.canvas.x / 2;
  const float offsetY = l.board.top + l.board.height / 2 - l.canvas.y / 2;
  camera->object().transform().setPosition({-offsetX * perUnit, offsetY * perUnit, -distance});
}

engine::Vec3 Game::screenToWorldPoint(engine::Vec2 screen) const {
  engine::World& world = object().world();
  const engine::Camera* camera = world.findObjectOfType<engine::Camera>();
  if (!camera) return {screen.x, screen.y, 0};
  const engine::Transform& view = camera->object().transform();
  const engine::Input& in = engine::Engine::current().input();
  const float width = static_cast<float>(std::max(in.screenWidth(), 1));
  const float height = static_cast<float>(std::max(in.screenHeight(), 1));
  const float halfHeight = std::tan(camera->fieldOfView * 3.14159265f / 360.0f);
  const float halfWidth = halfHeight * width / height;
  const engine::Vec3 local{(2 * screen.x / width - 1) * halfWidth, (2 * screen.y / height - 1) * halfHeight, 1};
  const engine::Vec3 direction = view.rotation() * local;
  const engine::Vec3 origin = view.position();
  // Where the ray meets the plane of the tiles; a ray parallel to it gives the camera's place.
  if (std::fabs(direction.z) < 1e-6f) return origin;
  const float t = (kTileDepth - origin.z) / direction.z;
  return t < 0 ? origin : origin + direction * t;
}

}  // namespace game
