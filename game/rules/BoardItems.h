// The board items' shared words: which item the selection view serves, which item an offer
// adds, where the camera stands for each view, and the capped additions to the record's counters.
#pragma once

#include <climits>

#include "engine/core/Math.h"
#include "game/rules/ItemType.h"

namespace game {

enum class ItemMode { BlockDelete = 0, BlockChange = 1, GroupDelete = 2 };

// A camera placement: a world position and Euler angles in degrees.
struct CameraAngle {
  engine::Vec3 position;
  engine::Vec3 rotation;
};

// `value + amount`, held at the 32-bit limits: a counter at its largest value stays there instead of
// wrapping to a negative balance.
inline int addCapped(int value, long long amount) {
  const long long sum = static_cast<long long>(value) + amount;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

}  // namespace game
