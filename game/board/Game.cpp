/*
 * Runs the stand-alone board's life cycle: start() builds the scene and clears the state, then
 * update() refits the camera each frame and hands the board to the turn loop, which calls back
 * into the steps defined here. Those steps share `movement`, `grid` and `success`: input or the
 * solver writes a movement, and the slide's result decides whether a new tile appears. Tile
 * objects mirror the grid, so a step that changes one has to bring the other along.
 */
#include "game/board/Game.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Components.h"
#include "game/board/BoardInput.h"
#include "game/rules/Solver.h"
#include "game/board/TileAnimator.h"
#include "game/board/TurnLoop.h"

namespace game {
namespace {

std::string describe(engine::Vec3 v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buffer;
}

}  // namespace

void Game::start() {
  movement = Movement::none;
  move = 0;
  grid = {};
  bgrid = {};
  engine::World& world = object().world();
  if (backGround) {
    backGroundInstance = &world.instantiate(backGround, {0, 0, 0}, {});
    const engine::Transform& t = backGroundInstance->transform();
    engine::logInfo("background at " + describe(t.position()) + " scale " + describe(t.localScale()));
  }
  score = 0;
  best = engine::Engine::current().preferences().getInt(kHiScoreKey, 0);
  cells.clear();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      grid[x][y] = 0;
      if (!cell) continue;
      engine::Vec3 at = gridToWorldPosition(x, y);
      // Overrides the tile depth of -0.2 from gridToWorldPosition: the camera looks from negative
      // z, so bases at -0.1 stay behind the tiles.
      at.z = -0.1f;
      engine::Object& base = world.instantiate(cell, at, {});
      base.setName(base.name() + cellName(x, y));
      cells.push_back(base);
    }
  }
  solver = false;
  solver1 = false;
  sliderDepth = 1;
  buildRotationMap();
  gameState = GameStates::loaded;
  fitCamera();
}

void Game::update() {
  const engine::Input& in = engine::Engine::current().input();
  fitCamera();  // the window may have changed its size or turned
  if (in.getMouseButtonDown(0)) engine::logInfo("pointer at " + describe(screenToWorldPoint(in.mousePosition())));
  runTurnState();
}

void Game::runTurnState() { runTurn(*this); }

void Game::dealNewGame() {
  resetGrid();
  generateRandomTile();
  generateRandomTile();
}

// While the solver plays, checkInput is skipped, so keys, swipes and the pad's start button have
// no effect; the overlay's buttons still work.
void Game::readMove() {
  if (solver) {
    runSolver();
  } else {
    checkInput();
  }
}

void Game::afterSlide() {
  // A move that changed nothing leaves the tiles where they stood and brings no new tile.
  if (!success) return;
  // Redraw first: showTheGrid replaces every tile object, so running it after the new tile was
  // made would lose that tile's entry animation.
  showTheGrid();
  generateRandomTile();
  success = false;
}

void Game::storeBest() {
  // Once stored, the best equals the score, so a game that stays over stores it only once.
  if (score <= best) return;
  engine::Preferences& prefs = engine::Engine::current().preferences();
  prefs.setInt(kHiScoreKey, score);
  prefs.save();
  best = score;
}

void Game::resetGrid() {
  Board::resetGrid();
  for (engine::Object* tile : object().world().findGameObjectsWithTag("Tile")) tile->destroy();
}

void Game::generateRandomTile() {
  // The board rules draw the value and the cell; the new tile is the one cell that changed.
  const Grid before = grid;
  Board::generateRandomTile();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      if (grid[x][y] == before[x][y]) continue;
      engine::Object& tile = createTile(x, y, grid[x][y]);
      tile.transform().setLocalScale({0, 0, 0});
      if (auto* animator = tile.getComponent<TileAnimator>()) animator->entryAnimation();
      return;
    }
  }
}

bool Game::gameEnded() {
  if (!Board::gameEnded()) return false;
  engine::logInfo("Game Over");
  return true;
}

void Game::runSolver() {
  elapsed += engine::Engine::current().time().deltaTime();
  if (elapsed <= solverInterval) return;
  // Subtracting keeps the surplus for the next wait: with an interval of 0.2, an elapsed 0.23
  // leaves 0.03. One call asks for at most one move.
  elapsed -= solverInterval;
  KI(grid);
}

// The cast drops the fraction, so a slider at 2.9 searches 2 turns, and 0.4 becomes 0 and is
// raised to 1.
int Game::searchDepth() const { return std::max(1, static_cast<int>(sliderDepth)); }

void Game::KI(const Grid& board) {
  const Grid copy = board;
  movement = toMovement(bestDirection(copy, searchDepth()), movement);
}

}  // namespace game
