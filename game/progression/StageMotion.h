// The small motions of the stage decorations: the LED wall's bars standing at the music's band
// levels, the mirror ball turning, and the lead dancer strolling along the back of the stage.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

// Bars whose heights follow band levels. `levels` hands over the levels of this frame, or nullptr
// while no analysis runs (the bars then sink to their resting height). It only reads them: the
// music's one spectrum listener stays with whoever holds it.
class LedWall : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Object>> bars;  // unit-high bars, scaled in y
  std::function<const std::vector<float>*()> levels;
  float restHeight = 2;
  float heightPerLevel = 1.0f;
  float maxHeight = 26;
  float fallPerSecond = 60;

  void update() override;
  // The height of bar `i` for these levels (bars beyond the levels rest).
  float targetHeight(const std::vector<float>* levels, size_t i) const;
};

// Turns its object about the vertical axis.
class Spin : public engine::Behaviour {
 public:
  float degreesPerSecond = 30;
  void update() override;
};

// Walks its object to and fro along x between `fromX` and `toX`, turning to face where it goes.
class StageWalker : public engine::Behaviour {
 public:
  float fromX = 0, toX = 60;
  float speed = 6;  // world units per second
  void update() override;

 private:
  int mDirection = 1;
};

}  // namespace game
