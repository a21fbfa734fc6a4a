/*
 * Checks tweens over whole engine frames, and the easing curves by calling them directly.
 */
#include "engine/core/Tween.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace engine {
namespace {

TEST(TweenTest, MovesToTargetAndCompletesOnce) {
  Engine engine;
  Object& o = engine.world().createObject("tile");
  int done = 0;
  engine.tweens().move(o, {20, 0, 0}, 0.1f, Ease::OutSine, [&] { ++done; });
  engine.runFrame();
  const float x = o.transform().position().x;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, 20);
  engine.runFrames(10);
  // Exact equality holds because the last step sets the target itself, not an interpolated value.
  EXPECT_EQ(o.transform().position(), (Vec3{20, 0, 0}));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(engine.tweens().activeCount(), 0);
}

TEST(TweenTest, BackEaseOvershootsThenSettles) {
  // At 0.7 the curve gives about 1 - 0.073 + 0.153 = 1.08.
  EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_FLOAT_EQ(evaluateEase(Ease::OutBack, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(evaluateEase(Ease::OutBack, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(evaluateEase(Ease::OutSine, 1.0f), 1.0f);
}

TEST(TweenTest, DestroyedObjectDropsTweenWithoutCompletion) {
  Engine engine;
  Object& o = engine.world().createObject("tile");
  bool done = false;
  engine.tweens().scale(o, {1, 1, 1}, 0.4f, Ease::OutBack, [&] { done = true; });
  // The object goes long before the 0.4 s are over; the tween holds it weakly and is dropped once
  // it cannot be locked.
  o.destroy();
  engine.runFrames(60);
  EXPECT_FALSE(done);
  EXPECT_EQ(engine.tweens().activeCount(), 0);
}

}  // namespace
}  // namespace engine
