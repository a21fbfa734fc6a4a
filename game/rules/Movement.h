// The requested slide of a turn and the gamepad direction pad's reading, shared by both boards.
#pragma once

namespace game {

enum class Movement { none = 0, left = 1, right = 2, up = 3, down = 4 };

// The move for a solver direction (0 up, 1 right, 2 down, 3 left); anything else, the solver's
// "no direction changes the board", leaves `unchanged`.
inline Movement toMovement(int direction, Movement unchanged) {
  switch (direction) {
    case 0: return Movement::up;
    case 1: return Movement::right;
    case 2: return Movement::down;
    case 3: return Movement::left;
    default: return unchanged;
  }
}

struct DPad {
  float leftRight = 0;
  float upDown = 0;
  bool operator==(const DPad&) const = default;
};

}  // namespace game
