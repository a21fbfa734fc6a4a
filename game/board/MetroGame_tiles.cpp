// The board scene's tile objects: building them, redrawing them from the board and animating
// the slides of a move.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/board/LandTile.h"
#include "game/board/LandTileAnimator.h"
#include "game/board/MetroGame.h"
#include "game/progression/DancePoints.h"
#include "game/board/risingText.h"
#include "game/board/TurnLoop.h"

namespace game {

// The board lies flat: board y runs along world z and the height stays 0. Cell (2, 1) stands at x
// = 2 * tileSize, z = tileSize.
engine::Vec3 MetroGame::gridToWorldPosition(int x, int y) const {
  return {static_cast<float>(x) * tileSize, 0, static_cast<float>(y) * tileSize};
}

void MetroGame::buildBoardObjects() {
  engine::World& world = object().world();
  cells.clear();
  const int n = std::min(gridScale, 4);
  // A dance this build does not have (a record from another build) dances entry 0; the record
  // keeps its choice for the build that knows it.
  const int dance = playableIndex(userData.currentDance, static_cast<int>(dances.size()));
  if (dance >= 0 && dance != userData.currentDance) {
    engine::logError("the player record's dance " + std::to_string(userData.currentDance) + " is not among the " +
                     std::to_string(dances.size()) + " dances of this build; showing dance 0");
  }
  // With no playable dance the template is null and the tileGrid entries built below become null
  // too, so code that uses a tile has to test it first.
  const engine::Template* tileTemplate = dance >= 0 ? &dances[static_cast<size_t>(dance)] : nullptr;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const engine::Vec3 at = gridToWorldPosition(x, y);
      if (cell) {
        // The cell is made a child of the board object, while the tile below is created without a
        // parent.
        engine::Object& base = world.instantiate(cell, at, {}, &object());
        base.setName(base.name() + std::to_string(x) + "_" + std::to_string(y));
        cells.push_back(base);
      }
      tileGrid[x][y] = tileTemplate ? &world.instantiate(*tileTemplate, at, {}) : nullptr;
    }
  }
  InitGrid();
}

void MetroGame::InitGrid() {
  for (auto& column : tileGrid) {
    for (auto& tile : column) {
      if (!tile) continue;
      if (auto* t = tile->getComponent<LandTile>()) t->setValue(0);
    }
  }
}

// A slide moves the tile objects only for show: here each goes back to its own cell and takes the
// value grid now has there, so grid has to hold the result of the move before this call.
void MetroGame::showTheGrid() {
  const int n = std::min(SIZE, 4);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      engine::Object* tile = tileGrid[x][y].get();
      if (!tile) continue;
      const engine::Vec3 home = gridToWorldPosition(x, y);
      if (!(tile->transform().position() == home)) tile->transform().setPosition(home);
      if (auto* t = tile->getComponent<LandTile>()) t->setValue(grid[x][y]);
      // A set flag plays the cell's effect once, with the cell's value as the rising number: a
      // flagged 8 shows 8. Clearing the flag afterwards keeps the next redraw from repeating it.
      if (bgrid[x][y] && grid[x][y] != 0) {
        if (auto* a = tile->getComponent<LandTileAnimator>()) a->hideAnimation(grid[x][y]);
        if (risingScore) {
          const engine::Vec3 p = tile->transform().position();
          const engine::Quat facing = mainCamera ? mainCamera->transform().localRotation() : engine::Quat{};
          engine::Object& text = object().world().instantiate(risingScore, {p.x, 5, p.z}, facing);
          if (auto* r = text.getComponent<risingText>()) r->setScore(grid[x][y]);
        }
        bgrid[x][y] = false;
      }
    }
  }
}

// The animators need their start and end positions before this call; swapTileObjects and
// onTileTravel hand them over.
void MetroGame::animateTiles() {
  animationFinished = false;
  slideTileObjects<LandTileAnimator>(object().world());
}

bool MetroGame::checkForAnimation() const { return tileObjectsArrived<LandTileAnimator>(object().world()); }

engine::Object* MetroGame::getObjectAtGridPosition(int x, int y) const {
  // The ray starts 0.2 before the cell's position on z and runs toward it. A hit on something
  // without a LandTile gives null, the same as no hit.
  const engine::Vec3 origin{static_cast<float>(x) * tileSize, 0, static_cast<float>(y) * tileSize - 0.2f};
  auto hit = engine::raycast(object().world(), origin, {0, 0, 1});
  if (!hit) return nullptr;
  engine::Object& o = hit->collider->object();
  return o.getComponent<LandTile>() ? &o : nullptr;
}

void MetroGame::onTileTravel(int sourceX, int sourceY, int targetX, int targetY) {
  // Only the source is checked, because it indexes the 4 by 4 tileGrid; the target is just turned
  // into a position.
  if (sourceX < 0 || sourceX > 3 || sourceY < 0 || sourceY > 3) return;
  engine::Object* tile = tileGrid[sourceX][sourceY].get();
  if (!tile) return;
  if (auto* a = tile->getComponent<LandTileAnimator>()) {
    a->setPosition(gridToWorldPosition(sourceX, sourceY), gridToWorldPosition(targetX, targetY));
  }
}

}  // namespace game
