/*
 * Checks three shared behaviours: one component instance per type, one wait object per duration,
 * and the bookkeeping around an awaited task. The singleton tests each build an Engine, and the
 * second steps it with runFrame(); the task tests need none and poll keepWaiting() by hand against
 * an Owner that records what it is told.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/base/GenericSingleton.h"
#include "game/services/WaitForTaskCompletion.h"
#include "game/base/YieldInstructionCache.h"

namespace game {
namespace {

class TestService : public GenericSingleton<TestService> {
 public:
  static constexpr const char* kTypeName = "TestService";
  int wakes = 0;
  // Counted after the base call, so wakes also shows whether awake() continues once the base has
  // found the object to be a duplicate.
  void awake() override {
    GenericSingleton::awake();
    ++wakes;
  }
};

TEST(GenericSingletonTest, CreatesOneHolderNamedAfterTheTypeOnFirstUse) {
  engine::Engine engine;
  TestService* first = TestService::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().name(), "TestService");
  EXPECT_TRUE(first->object().persistent());
  EXPECT_EQ(TestService::instance(), first);
  EXPECT_EQ(engine.world().findObjectsOfType<TestService>().size(), 1u);
}

TEST(GenericSingletonTest, ALaterCopyDestroysItselfAndADestroyedInstanceIsReplaced) {
  engine::Engine engine;
  TestService* first = TestService::instance();
  engine::Object& extra = engine.world().createObject("another");
  auto& second = extra.addComponent<TestService>();
  EXPECT_EQ(second.wakes, 1) << "its own creation step still runs to the end";
  // The duplicate must be gone once a frame has run, and its whole object with it, not just the
  // component.
  engine.runFrame();
  EXPECT_EQ(engine.world().find("another"), nullptr);
  EXPECT_EQ(TestService::instance(), first);

  first->object().destroy();
  engine.runFrame();
  TestService* next = TestService::instance();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->object().name(), "another");
}

TEST(YieldInstructionCacheTest, OneSharedObjectPerExactDuration) {
  const auto& one = YieldInstructionCache::WaitForSeconds(1);
  EXPECT_EQ(&one, &YieldInstructionCache::WaitForSeconds(1.0f));
  EXPECT_NE(&one, &YieldInstructionCache::WaitForSeconds(180));
  // The nearest float above 1 must already get its own object, so durations are matched exactly,
  // without tolerance.
  EXPECT_NE(&one, &YieldInstructionCache::WaitForSeconds(std::nextafter(1.0f, 2.0f)));
  EXPECT_EQ(one.seconds, 1.0f);
}

class Owner : public WaitForTaskCompletionReference {
 public:
  std::shared_ptr<engine::TaskBase> task;
  bool busy = false;
  std::shared_ptr<CancellationTokenSource> source;
  int sources = 0;
  void previousTask(std::shared_ptr<engine::TaskBase> t) override { task = std::move(t); }
  void inProcess(bool v) override { busy = v; }
  void cancellationTokenSource(std::shared_ptr<CancellationTokenSource> s) override {
    source = std::move(s);
    ++sources;
  }
  void cancelOperation() override {}
};

TEST(WaitForTaskCompletionTest, RecordsTheOperationAndEndsWhenItCompletes) {
  Owner owner;
  auto task = engine::makeTask<int>();
  WaitForTaskCompletion<Owner> wait(&owner, task);
  // Construction alone must register the task and set busy, before any poll.
  EXPECT_EQ(owner.task, task);
  EXPECT_TRUE(owner.busy);
  EXPECT_TRUE(wait.keepWaiting());
  task->setResult(7);
  EXPECT_FALSE(wait.keepWaiting());
  EXPECT_FALSE(owner.busy);
  EXPECT_EQ(owner.sources, 1) << "a fresh cancellation source for the next operation";
}

TEST(WaitForTaskCompletionTest, FaultEndsTheWaitWithOneLogLine) {
  engine::LogCapture log;
  Owner owner;
  auto task = engine::makeTask<void>();
  // The task has already failed when the wait is built, so the first poll must end it, and the
  // error text must be logged once, at Info level.
  task->setError("permission denied at PlayData/x");
  WaitForTaskCompletion<Owner> wait(&owner, task);
  EXPECT_FALSE(wait.keepWaiting());
  EXPECT_EQ(log.count(engine::LogLevel::Info, "permission denied at PlayData/x"), 1);
}

}  // namespace
}  // namespace game
