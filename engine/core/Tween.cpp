#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

float evaluateEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutSine:
      return std::sin(t * 3.14159265f / 2.0f);
    case Ease::OutBack: {
      // Overshoots by about 10 % before settling, the usual back ease-out.
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1.0f;
      const float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

void Tweens::add(Kind kind, Object& object, Vec3 target, float seconds, Ease ease, std::function<void()> onComplete) {
  // A new tween of the same kind replaces the old one, as a second slide starts from where the
  // tile is instead of fighting the first.
  std::erase_if(mTweens, [&](const Tween& t) { return t.raw == &object && t.kind == kind; });
  const Vec3 from = kind == Kind::Move ? object.transform().position() : object.transform().localScale();
  mTweens.push_back({kind, object.weak_from_this(), &object, from, target, std::max(seconds, 0.0f), 0, ease,
                     std::move(onComplete)});
}

void Tweens::move(Object& object, Vec3 target, float seconds, Ease ease, std::function<void()> onComplete) {
  add(Kind::Move, object, target, seconds, ease, std::move(onComplete));
}

void Tweens::scale(Object& object, Vec3 target, float seconds, Ease ease, std::function<void()> onComplete) {
  add(Kind::Scale, object, target, seconds, ease, std::move(onComplete));
}

void Tweens::cancel(const Object& object) {
  std::erase_if(mTweens, [&](const Tween& t) { return t.raw == &object; });
}

void Tweens::advance(float deltaTime) {
  std::vector<std::function<void()>> completions;
  for (auto& t : mTweens) {
    auto object = t.object.lock();
    if (!object) {
      t.duration = -1;  // dropped
      continue;
    }
    t.elapsed += deltaTime;
    const float p = t.duration > 0 ? std::min(t.elapsed / t.duration, 1.0f) : 1.0f;
    const Vec3 v = Vec3::lerp(t.from, t.to, evaluateEase(t.ease, p));
    if (t.kind == Kind::Move) {
      object->transform().setPosition(p >= 1.0f ? t.to : v);
    } else {
      object->transform().setLocalScale(p >= 1.0f ? t.to : v);
    }
    if (p >= 1.0f) {
      if (t.onComplete) completions.push_back(std::move(t.onComplete));
      t.duration = -1;
    }
  }
  std::erase_if(mTweens, [](const Tween& t) { return t.duration < 0; });
  // Completions run after the pass: they may start new tweens.
  for (auto& c : completions) c();
}

}  // namespace engine
