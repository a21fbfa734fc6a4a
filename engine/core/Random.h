// The shared uniform generator of the game. One generator serves the whole run so that a seed
// replays a game exactly (tests and the headless --play mode seed it).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static Random& shared();

  void seed(std::uint32_t seed);
  // Uniform float in the closed range [min, max]: both ends can be drawn.
  float range(float min, float max);
  // Uniform integer in [min, maxExclusive). Returns min when the range is empty.
  int range(int min, int maxExclusive);

 private:
  std::mt19937 mEngine{5489u};
};

}  // namespace engine
