/*
 * Runs coroutines on a real Engine, frame by frame, and checks when each kind of wait ends and
 * what stops a routine. The routines report through pointers to the test's locals. Lambda
 * coroutines take these as parameters, not captures, because parameters are copied into the
 * coroutine frame while a captured value dies with its closure, often at the end of the statement.
 */
#include "engine/core/Routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "engine/core/Engine.h"

namespace engine {
namespace {

class Host : public Behaviour {};

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine;  // 60 frames per second
  // Must stay below engine: members initialise in declaration order and this one uses it.
  Host& host = engine.world().createObject("host").addComponent<Host>();
};

Routine waitTwice(const WaitForSeconds& wait, std::vector<double>* at) {
  co_await wait;
  at->push_back(Engine::current().time().time());
  co_await wait;
  at->push_back(Engine::current().time().time());
}

TEST_F(RoutineTest, SharedWaitKeepsADeadlinePerRoutine) {
  static const WaitForSeconds oneSecond{1.0f};
  std::vector<double> first, second;
  host.startRoutine(waitTwice(oneSecond, &first));
  engine.runFrames(30);
  host.startRoutine(waitTwice(oneSecond, &second));
  engine.runFrames(200);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  // A wait ends in the first frame at or past its deadline, so up to one frame late. The second
  // wait counts from that late resume, hence two frames of tolerance. The second routine starts
  // after 30 frames, at 0.5 s, so it expects 1.5 and 2.5.
  EXPECT_NEAR(first[0], 1.0, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(first[1], 2.0, 2.0 / 60 + 1e-6);
  EXPECT_NEAR(second[0], 1.5, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(second[1], 2.5, 2.0 / 60 + 1e-6);
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
  int steps = 0;
  host.startRoutine([](int* s) -> Routine {
    for (;;) {
      ++*s;
      co_await nullptr;
    }
  }(&steps));
  EXPECT_EQ(steps, 1);
  engine.runFrames(3);
  EXPECT_EQ(steps, 4);
}

TEST_F(RoutineTest, StopByNameAndEndWithObject) {
  int a = 0, b = 0;
  auto counter = [](int* n) -> Routine {
    for (;;) {
      ++*n;
      co_await nextFrame();
    }
  };
  host.startRoutine("a", counter(&a));
  host.startRoutine("b", counter(&b));
  EXPECT_TRUE(host.isRoutineRunning("a"));
  host.stopRoutine("a");
  EXPECT_FALSE(host.isRoutineRunning("a"));
  engine.runFrames(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  // This only marks the object; it is freed when the next frame ends, and host dangles from then
  // on.
  host.object().destroy();
  engine.runFrames(2);
  EXPECT_EQ(b, 4) << "the routine ran in the destroying frame, then ended with its object";
  EXPECT_EQ(engine.world().routines().runningCount(), 0);
}

TEST_F(RoutineTest, WaitsForConditionChildRoutineAndCustomWait) {
  bool flag = false;
  std::vector<std::string> log;
  struct Countdown : CustomWait {
    int left = 3;
    // Counts down when asked: 2 and 1 keep waiting, 0 ends the wait on the third call.
    bool keepWaiting() override { return --left > 0; }
  };
  host.startRoutine([](bool* f, std::vector<std::string>* l) -> Routine {
    co_await WaitUntil{[f] { return *f; }};
    l->push_back("condition");
    co_await [](std::vector<std::string>* l2) -> Routine {
      co_await nextFrame();
      l2->push_back("child");
    }(l);
    l->push_back("after child");
    co_await Countdown{};
    l->push_back("custom");
  }(&flag, &log));
  engine.runFrames(3);
  EXPECT_TRUE(log.empty());
  flag = true;
  engine.runFrames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"condition", "child", "after child", "custom"}));
}

// A condition that owns what it reads would be released twice when its routine ends (a GCC 12
// fault with temporaries of co_await); only conditions that point at their state are taken.
static_assert(std::is_constructible_v<WaitUntil, decltype([p = static_cast<bool*>(nullptr)] { return *p; })>);
static_assert(!std::is_constructible_v<WaitUntil, decltype([s = std::shared_ptr<bool>()] { return *s; })>);

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
  long long frame = -1;
  host.startRoutine([](long long* f) -> Routine {
    co_await nextFrame();
    co_await WaitForEndOfFrame{};
    *f = Engine::current().time().frameCount();
  }(&frame));
  engine.runFrame();
  // The first frame has number 1. Only one frame ran, so a wait that slipped to the next would
  // leave -1 here.
  EXPECT_EQ(frame, 1);
}

TEST_F(RoutineTest, StoppingItselfFromInsideIsSafe) {
  int steps = 0;
  host.startRoutine("self", [](Host* h, int* s) -> Routine {
    for (;;) {
      ++*s;
      // The coroutine is still executing here, so its frame must survive until the co_await below
      // suspends it.
      if (*s == 2) h->stopRoutine("self");
      co_await nextFrame();
    }
  }(&host, &steps));
  engine.runFrames(5);
  EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace engine
