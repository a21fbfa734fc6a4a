// The requested slide of a turn and the gamepad direction pad's reading, shared by both boards.
#pragma once

namespace game {

enum class Movement { none = 0, left = 1, right = 2, up = 3, down = 4 };

struct DPad {
  float leftRight = 0;
  float upDown = 0;
  bool operator==(const DPad&) const = default;
};

}  // namespace game
