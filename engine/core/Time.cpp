/*
 * Steps the clock by one frame, limiting its length to 0 to 0.1 s.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::advance(double seconds) {
  const double delta = std::clamp(seconds, 0.0, kMaxDelta);
  mDelta = static_cast<float>(delta);
  mTime += delta;
  ++mFrame;
}

}  // namespace engine
