// The board's own choice of moves: a look-ahead search on a copy of the board.
#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"

#include "game/board/MetroGame.h"
#include "game/rules/Solver.h"

namespace game {

namespace {
// A depth below 1 has no plies to search; the search needs at least one turn.
int searchDepth(float sliderDepth) { return std::max(1, static_cast<int>(sliderDepth)); }

}  // namespace

void MetroGame::runSolver() {
  if (mPendingDecision.valid()) {
    if (mPendingDecision.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    movement = toMovement(mPendingDecision.get(), movement);
    return;
  }
  elapsed += engine::Engine::current().time().deltaTime();
  if (elapsed <= solverInterval) return;
  elapsed -= solverInterval;
  const int depth = searchDepth(sliderDepth);
  if (depth < kBackgroundSearchDepth) {
    KI(grid);
    return;
  }
  mPendingDecision = std::async(std::launch::async, [copy = grid, depth] { return bestDirection(copy, depth); });
}

void MetroGame::KI(const Grid& board) {
  const Grid copy = board;
  movement = toMovement(bestDirection(copy, searchDepth(sliderDepth)), movement);
}

}  // namespace game
