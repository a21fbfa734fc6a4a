// Shared wait objects for routines that wait in loops, so that a wait does not allocate on every
// pass. A cached wait has a fixed length; each routine that awaits it keeps its own deadline.
#pragma once

#include <functional>

#include "engine/core/Routine.h"

namespace game {

class YieldInstructionCache {
 public:
  YieldInstructionCache() = delete;

  static const engine::WaitForEndOfFrame WaitForEndOfFrame;
  static const engine::WaitForFixedUpdate WaitForFixedUpdate;
  // The one wait object of this length; lengths are compared exactly, without tolerance.
  static const engine::WaitForSeconds& WaitForSeconds(float seconds);

  struct FloatComparer {
    bool operator()(float a, float b) const { return a == b; }
    size_t operator()(float f) const { return std::hash<float>{}(f); }
  };
};

}  // namespace game
