#include "game/board/BoardInput.h"

#include <cassert>

#include "game/rules/Board.h"

namespace game {
namespace {

// `toward` names the screen's left (true) or right; a mirrored board swaps them.
Movement horizontal(bool towardScreenLeft, Facing facing) {
  const bool left = facing == Facing::AsSeen ? towardScreenLeft : !towardScreenLeft;
  return left ? Movement::left : Movement::right;
}

}  // namespace

Movement swipeMovement(engine::Vec2 unit, Facing facing) {
  const float x = unit.x;
  const float y = unit.y;
  if (y > 0 && x > -0.5f && x < 0.5f) return Movement::up;
  if (y < 0 && x > -0.5f && x < 0.5f) return Movement::down;
  if (x < 0 && y > -0.5f && y < 0.5f) return horizontal(true, facing);
  if (x > 0 && y > -0.5f && y < 0.5f) return horizontal(false, facing);
  return Movement::none;
}

Movement padMovement(DPad reading, float threshold, Facing facing) {
  if (reading.upDown > threshold) return Movement::up;
  if (reading.upDown < -threshold) return Movement::down;
  if (reading.leftRight > threshold) return horizontal(false, facing);
  if (reading.leftRight < -threshold) return horizontal(true, facing);
  return Movement::none;
}

bool slideBoard(Board& board, Movement movement) {
  switch (movement) {
    case Movement::left: return board.moveLeft();
    case Movement::right: return board.moveRight();
    case Movement::up: return board.moveUp(0);
    case Movement::down: return board.moveDown();
    case Movement::none: break;
  }
  assert(false && "slideBoard needs a direction");
  return false;
}

}  // namespace game
