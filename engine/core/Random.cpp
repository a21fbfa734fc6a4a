#include "engine/core/Random.h"

namespace engine {

Random& Random::shared() {
  static Random random;
  return random;
}

void Random::seed(std::uint32_t seed) { mEngine.seed(seed); }

float Random::range(float min, float max) {
  // A 24-bit draw divided by 2^24 - 1 reaches both 0 and 1 exactly, so both ends are drawable.
  constexpr std::uint32_t kSteps = (1u << 24) - 1;
  const std::uint32_t draw = mEngine() >> 8;
  const float t = static_cast<float>(draw) / static_cast<float>(kSteps);
  return min + (max - min) * t;
}

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
  return dist(mEngine);
}

}  // namespace engine
