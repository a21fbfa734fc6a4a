/*
 * Runs coroutines across frames. When a routine co_awaits, await_transform notes in its promise
 * what it waits for; each pass of the scheduler reads that note and resumes the routines whose
 * wait is over. From start on, the scheduler owns the coroutine frame, and finish destroys it, but
 * not while the routine is inside its own step. Finished states stay in the list until no pass is
 * walking it.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

// The frame already held is destroyed first, since this handle is its only owner.
Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (mHandle) mHandle.destroy();
    mHandle = std::exchange(other.mHandle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (mHandle) mHandle.destroy();
}

// Rethrows to learn the exception's type. The coroutine then goes to its final suspend point, so
// resumeOne finishes it like one that returned, and a routine waiting for it goes on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    logError(std::string("a routine stopped with an exception: ") + e.what());
  } catch (...) {
    logError("a routine stopped with an unknown exception");
  }
}


// Every wait records the frame it began in, so that no routine resumes twice in one frame.
#define DT_BEGIN_WAIT(k)                                             \
  kind = (k);                                                        \
  until = nullptr;                                                   \
  custom = nullptr;                                                  \
  child.reset();                                                     \
  yieldFrame = self->scheduler->mTime.frameCount()

co::suspend_always Routine::promise_type::await_transform(NextFrame) {
  DT_BEGIN_WAIT(WaitKind::NextFrame);
  return {};
}

co::suspend_always Routine::promise_type::await_transform(const WaitForSeconds& wait) {
  DT_BEGIN_WAIT(WaitKind::Seconds);
  // The deadline belongs to this routine, not to the wait: begun at time 10 with 1 second, it is
  // 11, whoever else shares the object.
  deadline = self->scheduler->mTime.time() + wait.seconds;
  return {};
}

co::suspend_always Routine::promise_type::await_transform(const WaitForEndOfFrame&) {
  DT_BEGIN_WAIT(WaitKind::EndOfFrame);
  return {};
}

co::suspend_always Routine::promise_type::await_transform(const WaitForFixedUpdate&) {
  DT_BEGIN_WAIT(WaitKind::FixedUpdate);
  return {};
}

co::suspend_always Routine::promise_type::await_transform(WaitUntil wait) {
  DT_BEGIN_WAIT(WaitKind::Until);
  until = std::move(wait.condition);
  return {};
}

co::suspend_always Routine::promise_type::await_transform(CustomWait& wait) {
  DT_BEGIN_WAIT(WaitKind::Custom);
  // Only the address is kept, so the wait must live until the routine resumes. A temporary in the
  // co_await expression does, because it is stored in the coroutine frame.
  custom = &wait;
  return {};
}

co::suspend_always Routine::promise_type::await_transform(Routine&& routine) {
  DT_BEGIN_WAIT(WaitKind::Child);
  // The child is only parked here, as the parent has not suspended yet; resumeOne starts it
  // afterwards.
  pendingChild = std::move(routine);
  return {};
}

#undef DT_BEGIN_WAIT

RoutineScheduler::~RoutineScheduler() {
  for (auto& state : mRoutines) {
    // States may be shared beyond this list, for example by a parent waiting for a child, so each
    // is left marked done with an empty handle.
    if (state->handle) state->handle.destroy();
    state->handle = {};
    state->done = true;
  }
}

std::shared_ptr<RoutineState> RoutineScheduler::start(Behaviour* owner, std::string name, Routine routine) {
  auto state = std::make_shared<RoutineState>();
  // release keeps the Routine parameter from destroying the frame when start returns.
  state->handle = routine.release();
  state->scheduler = this;
  state->owner = owner;
  if (owner) state->ownerObject = owner->object().weak_from_this();
  state->name = std::move(name);
  // An empty routine counts as finished at once.
  if (!state->handle) {
    state->done = true;
    return state;
  }
  // Must be set before the first resume, because every await_transform finds the scheduler and its
  // clock through self.
  state->handle.promise().self = state.get();
  mRoutines.push_back(state);
  resumeOne(state);  // runs up to its first wait, as a caller expects
  return state;
}

// Runs one step, up to the next wait or the end. The caller must hold its own shared_ptr, since
// the step may change mRoutines.
void RoutineScheduler::resumeOne(const std::shared_ptr<RoutineState>& state) {
  if (state->done || !state->handle) return;
  state->running = true;
  state->handle.resume();
  state->running = false;
  if (state->done) {  // stopped from inside its own step
    finish(*state);
    return;
  }
  if (state->handle.done()) {
    finish(*state);
    return;
  }
  auto& promise = state->handle.promise();
  if (promise.kind == WaitKind::Child && promise.pendingChild.valid()) {
    Routine child = std::move(promise.pendingChild);
    // The child runs to its first wait right here, under the same owner and without a name. An
    // empty child never gets this far: promise.child stays null, which resumePass takes as over.
    promise.child = start(state->owner, {}, std::move(child));
  }
}

// May be called twice for one routine: a stop from inside its own step only sets done, and the
// second call, from resumeOne, destroys the frame.
void RoutineScheduler::finish(RoutineState& state) {
  state.done = true;
  if (state.running) return;  // resumeOne destroys it once the step has returned
  if (state.handle) state.handle.destroy();
  state.handle = {};
}

void RoutineScheduler::stop(const Behaviour* owner, std::string_view name) {
  for (auto& state : mRoutines) {
    if (!state->done && state->owner == owner && state->name == name) finish(*state);
  }
  compact();
}

void RoutineScheduler::stopAll(const Behaviour* owner) {
  for (auto& state : mRoutines) {
    if (!state->done && state->owner == owner) finish(*state);
  }
  compact();
}

// Asks every unfinished routine's owner for its object, so those owners must still exist and be
// attached.
void RoutineScheduler::stopAllOf(const Object* object) {
  for (auto& state : mRoutines) {
    if (!state->done && state->owner && &state->owner->object() == object) finish(*state);
  }
  compact();
}

bool RoutineScheduler::isRunning(const Behaviour* owner, std::string_view name) const {
  return std::any_of(mRoutines.begin(), mRoutines.end(), [&](const auto& s) {
    return !s->done && s->owner == owner && s->name == name;
  });
}

int RoutineScheduler::runningCount() const {
  return static_cast<int>(std::count_if(mRoutines.begin(), mRoutines.end(), [](const auto& s) { return !s->done; }));
}

void RoutineScheduler::resumeFixed() { resumePass(false, true); }
void RoutineScheduler::resumeUpdate() { resumePass(false, false); }
void RoutineScheduler::resumeEndOfFrame() { resumePass(true, false); }

void RoutineScheduler::resumePass(bool endOfFrame, bool fixed) {
  const long long frame = mTime.frameCount();
  mInPass = true;
  // Routines started during the pass are appended and wait for the next one.
  const size_t count = mRoutines.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy, because a step may start routines and reallocate mRoutines.
    std::shared_ptr<RoutineState> state = mRoutines[i];
    if (state->done) continue;
    // A routine started without an owner also has an expired ownerObject; the second test keeps it
    // running.
    if (state->ownerObject.expired() && state->owner) {
      finish(*state);
      continue;
    }
    auto& p = state->handle.promise();
    bool ready = false;
    switch (p.kind) {
      case WaitKind::EndOfFrame:
        // No frame test here: a wait begun during this frame ends with this same frame.
        ready = endOfFrame;
        break;
      case WaitKind::FixedUpdate:
        // Several fixed passes within one frame resume the routine once at most.
        ready = fixed && frame > p.yieldFrame;
        break;
      case WaitKind::None:
      case WaitKind::NextFrame:
        ready = !endOfFrame && !fixed && frame > p.yieldFrame;
        break;
      case WaitKind::Seconds:
        // The small margin absorbs rounding in the summed frame times: a clock at 0.9999999995
        // meets a deadline of 1.
        ready = !endOfFrame && !fixed && frame > p.yieldFrame && mTime.time() + 1e-9 >= p.deadline;
        break;
      case WaitKind::Until:
        // The frame and pass tests come first, so the condition is not called in other passes or
        // in the frame where the wait began.
        ready = !endOfFrame && !fixed && frame > p.yieldFrame && (!p.until || p.until());
        break;
      case WaitKind::Custom:
        ready = !endOfFrame && !fixed && frame > p.yieldFrame && (!p.custom || !p.custom->keepWaiting());
        break;
      case WaitKind::Child:
        // Children stand after their parent in the list, so a child that ends in an update pass
        // frees its parent in the next one.
        ready = !endOfFrame && !fixed && (!p.child || p.child->done);
        break;
    }
    if (ready) resumeOne(state);
  }
  mInPass = false;
  compact();
}

void RoutineScheduler::compact() {
  // Erasing during a pass would shift the entries under its index and leave its count too large;
  // the pass calls this again when it is over.
  if (mInPass) return;
  std::erase_if(mRoutines, [](const auto& s) { return s->done; });
}

}  // namespace engine
