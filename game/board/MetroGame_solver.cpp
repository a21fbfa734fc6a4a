// The board's own choice of moves: a look-ahead search on a copy of the board.
#include <algorithm>

#include "game/board/MetroGame.h"
#include "game/board/Solver.h"

namespace game {

void MetroGame::KI(const Grid& board) {
  const Grid copy = board;
  // A depth below 1 has no plies to search; the search needs at least one turn.
  const int depth = std::max(1, static_cast<int>(sliderDepth));
  switch (bestDirection(copy, depth)) {
    case 0: movement = Movement::up; break;
    case 1: movement = Movement::right; break;
    case 2: movement = Movement::down; break;
    case 3: movement = Movement::left; break;
    default: break;
  }
}

}  // namespace game
