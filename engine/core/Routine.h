// Routines: C++20 coroutines that run over several frames and read top to bottom. A routine
// co_awaits one of the waits below; the scheduler resumes it once per frame when the wait is over.
//
//   Routine Thing::Tick() {
//     for (;;) {
//       co_await WaitForSeconds{1.0f};   // may be a shared object: each routine has its own deadline
//       ...
//     }
//   }
#pragma once

#include "engine/core/Coroutine.h"
#include <type_traits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
class Object;
class Time;

// A wait whose end the routine scheduler asks about once per frame.
class CustomWait {
 public:
  virtual ~CustomWait() = default;
  // True while the routine must keep waiting. Called on the main thread, once per frame.
  virtual bool keepWaiting() = 0;
};

// A fixed-length wait in seconds of game time. Instances are shared between routines: each
// routine that awaits one computes its own deadline at the moment it starts waiting.
struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
// Resumes in the next frame.
struct NextFrame {};
inline NextFrame nextFrame() { return {}; }
// Resumes in the first frame in which the condition holds (tested once per frame).
// The condition may only point at what it reads (capture pointers or references, not a Ref or a
// shared_ptr): GCC 12 destroys a temporary of a co_await expression twice when its coroutine
// ends, so a condition that owns something would release it twice.
struct WaitUntil {
  template <class Condition>
    requires std::is_trivially_destructible_v<std::decay_t<Condition>>
  WaitUntil(Condition c) : condition(std::move(c)) {}  // NOLINT: `WaitUntil{cond}` reads best
  std::function<bool()> condition;
};

struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : mHandle(h) {}
  Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  Handle release() { return std::exchange(mHandle, {}); }
  bool valid() const { return static_cast<bool>(mHandle); }

 private:
  Handle mHandle;
};

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, FixedUpdate, Until, Custom, Child };

struct Routine::promise_type {
  WaitKind kind = WaitKind::None;
  double deadline = 0;
  long long yieldFrame = 0;
  std::function<bool()> until;
  CustomWait* custom = nullptr;
  std::shared_ptr<RoutineState> child;
  RoutineState* self = nullptr;
  // A routine awaited inside another routine: set by await_transform, started when suspended.
  Routine pendingChild;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  co::suspend_always initial_suspend() noexcept { return {}; }
  co::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  co::suspend_always await_transform(NextFrame);
  co::suspend_always await_transform(std::nullptr_t) { return await_transform(NextFrame{}); }
  co::suspend_always await_transform(const WaitForSeconds& wait);
  co::suspend_always await_transform(const WaitForEndOfFrame&);
  co::suspend_always await_transform(const WaitForFixedUpdate&);
  co::suspend_always await_transform(WaitUntil wait);
  co::suspend_always await_transform(CustomWait& wait);
  co::suspend_always await_transform(CustomWait&& wait) { return await_transform(wait); }
  co::suspend_always await_transform(Routine&& routine);
};

// One running routine as the scheduler sees it.
struct RoutineState {
  Routine::Handle handle;
  class RoutineScheduler* scheduler = nullptr;
  Behaviour* owner = nullptr;
  std::weak_ptr<Object> ownerObject;
  std::string name;
  bool done = false;
  bool running = false;  // inside handle.resume(); destruction waits until it returns
};

// Resumes routines: once per frame in the update pass, and again at the end of the frame for
// routines that wait for it. Owned by the World.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : mTime(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  std::shared_ptr<RoutineState> start(Behaviour* owner, std::string name, Routine routine);
  void stop(const Behaviour* owner, std::string_view name);
  void stopAll(const Behaviour* owner);
  void stopAllOf(const Object* object);
  bool isRunning(const Behaviour* owner, std::string_view name) const;
  int runningCount() const;

  void resumeFixed();
  void resumeUpdate();
  void resumeEndOfFrame();

 private:
  friend struct Routine::promise_type;
  void resumeOne(const std::shared_ptr<RoutineState>& state);
  void resumePass(bool endOfFrame, bool fixed);
  void finish(RoutineState& state);
  void compact();

  const Time& mTime;
  std::vector<std::shared_ptr<RoutineState>> mRoutines;
  bool mInPass = false;
};

}  // namespace engine
