/*
 * Moves the stage decorations frame by frame from the engine's delta time. LedWall passes the
 * music's band levels through BandDisplay, which rates each band against its running average, and
 * turns the result into bar heights. Spin and StageWalker depend on the clock alone.
 */
#include "game/progression/StageMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace game {

const std::vector<float>& BandDisplay::update(const std::vector<float>& levels, float dt) {
  // True after a reset or when the band count changes. The averages then start at the current
  // level; starting from 0 would make almost any sound fill its bar.
  const bool first = mAverage.size() != levels.size();
  mAverage.resize(levels.size(), 0.0f);
  mShown.resize(levels.size(), 0.0f);
  // The exponential keeps the pace independent of the frame rate: about 63% of a gap closes in
  // averageSeconds.
  const float follow = 1.0f - std::exp(-std::max(dt, 0.0f) / std::max(averageSeconds, 1e-3f));
  for (size_t i = 0; i < levels.size(); ++i) {
    const float level = std::max(levels[i], 0.0f);
    mAverage[i] = first ? level : mAverage[i] + (level - mAverage[i]) * follow;
    // With the default share, a level of 0.3 over an average of 0.2 shows as 0.675.
    mShown[i] = mAverage[i] < quietest ? 0.0f : std::clamp(level * averageShare / mAverage[i], 0.0f, 1.0f);
  }
  return mShown;
}

float LedWall::targetHeight(float level) const {
  return restHeight + std::clamp(level, 0.0f, 1.0f) * (maxHeight - restHeight);
}

void LedWall::update() {
  const std::vector<float>* now = levels ? levels() : nullptr;
  const float dt = engine::Engine::current().time().deltaTime();
  // Without the music's analysis the bars sink to rest and the remembered peaks start afresh.
  if (!now) display.reset();
  const std::vector<float>* shown = now ? &display.update(*now, dt) : nullptr;
  for (size_t i = 0; i < bars.size(); ++i) {
    engine::Object* bar = bars[i].get();
    if (!bar) continue;
    engine::Vec3 s = bar->transform().localScale();
    const float target = shown && i < shown->size() ? targetHeight((*shown)[i]) : restHeight;
    // Up at once with the beat, down gently, like a level meter.
    s.y = target >= s.y ? target : std::max(target, s.y - fallPerSecond * dt);
    bar->transform().setLocalScale(s);
  }
}

void Spin::update() {
  const float dt = engine::Engine::current().time().deltaTime();
  transform().setLocalRotation(engine::Quat::axisAngle({0, 1, 0}, degreesPerSecond * dt) * transform().localRotation());
}

void StageWalker::update() {
  const float dt = engine::Engine::current().time().deltaTime();
  engine::Vec3 p = transform().localPosition();
  p.x += static_cast<float>(mDirection) * speed * dt;
  // Setting the position back to the end keeps a long frame from carrying the walker past it.
  if (p.x >= toX) {
    p.x = toX;
    mDirection = -1;
  } else if (p.x <= fromX) {
    p.x = fromX;
    mDirection = 1;
  }
  transform().setLocalPosition(p);
  // Figures face +z; a quarter turn points them along x.
  transform().setLocalRotation(engine::Quat::axisAngle({0, 1, 0}, mDirection > 0 ? 90.0f : -90.0f));
}

}  // namespace game
