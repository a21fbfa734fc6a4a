// The small motions of the stage decorations: the LED wall's bars standing at the music's band
// levels, the mirror ball turning, and the lead dancer strolling along the back of the stage.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

// Scales band levels for display, each band against its own recent average, so a band whose
// level hovers about 0.02 with spikes to 0.3 moves its bar as much as the kick's band that runs to
// 3 and more: the average stands at `averageShare` of the bar and anything from `1 / averageShare`
// times it up fills it. The levels themselves are untouched. The average follows the band over
// about `averageSeconds`; an average below `quietest` counts as silence (a remix's filtered
// intro keeps its highest bands about 0.002 between hats that reach 0.2).
class BandDisplay {
 public:
  float averageSeconds = 1.5f;
  float averageShare = 0.45f;
  float quietest = 0.0015f;
  // This frame's display levels, 0..1, one per band.
  const std::vector<float>& update(const std::vector<float>& levels, float dt);
  // The display levels of the last update.
  const std::vector<float>& shown() const { return mShown; }
  void reset() { mAverage.clear(); }

 private:
  std::vector<float> mAverage, mShown;
};

// Bars whose heights follow band levels, as `display` shows them. `levels` hands over the levels
// of this frame, or nullptr while no analysis runs (the bars then sink to their resting height).
// It only reads them: the music's one spectrum listener stays with whoever holds it.
class LedWall : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Object>> bars;  // unit-high bars, scaled in y
  std::function<const std::vector<float>*()> levels;
  float restHeight = 2;
  float maxHeight = 26;
  float fallPerSecond = 60;
  BandDisplay display;

  void update() override;
  // The height of a bar shown at `level` (0..1 of the display's range).
  float targetHeight(float level) const;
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
