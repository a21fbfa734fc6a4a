/*
 * Advances the stage decorations once per frame, multiplying speeds by the frame's delta time so
 * that motion does not depend on the frame rate. The wall scales the bars it refers to, while the
 * other two behaviours move their own object through its local transform. No state is kept apart
 * from the walker's direction; the rest is read back from the transforms each time.
 */
#include "game/progression/StageMotion.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

float LedWall::targetHeight(const std::vector<float>* values, size_t i) const {
  if (!values || i >= values->size()) return restHeight;
  // With the default settings a level of 10 gives 2 + 10 * 1 = 12, while 30 would give 32 and is
  // held at 26.
  return std::clamp(restHeight + (*values)[i] * heightPerLevel, restHeight, maxHeight);
}

void LedWall::update() {
  const std::vector<float>* now = levels ? levels() : nullptr;
  const float dt = engine::Engine::current().time().deltaTime();
  for (size_t i = 0; i < bars.size(); ++i) {
    engine::Object* bar = bars[i].get();
    if (!bar) continue;
    engine::Vec3 s = bar->transform().localScale();
    const float target = targetHeight(now, i);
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
