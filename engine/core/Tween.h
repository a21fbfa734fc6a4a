// Moving and scaling objects over game time with named easing curves. A tween on an object that
// has been destroyed is dropped without calling its completion.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class Ease { Linear, OutBack, OutSine };

float evaluateEase(Ease ease, float t);

class Tweens {
 public:
  // World position of `object` from where it stands now to `target` in `seconds`.
  void move(Object& object, Vec3 target, float seconds, Ease ease, std::function<void()> onComplete = {});
  // Local scale of `object` from its current scale to `target`.
  void scale(Object& object, Vec3 target, float seconds, Ease ease, std::function<void()> onComplete = {});
  // Ends every tween of `object` where it stands, without completions.
  void cancel(const Object& object);
  int activeCount() const { return static_cast<int>(mTweens.size()); }

  void advance(float deltaTime);

 private:
  enum class Kind { Move, Scale };
  struct Tween {
    Kind kind;
    std::weak_ptr<Object> object;
    const Object* raw;
    Vec3 from, to;
    float duration, elapsed = 0;
    Ease ease;
    std::function<void()> onComplete;
  };
  void add(Kind kind, Object& object, Vec3 target, float seconds, Ease ease, std::function<void()> onComplete);
  std::vector<Tween> mTweens;
};

}  // namespace engine
