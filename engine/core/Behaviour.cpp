/*
 * Carries out the calls a behaviour makes on itself. It reaches its object through the back
 * pointer set at attachment, hands routine calls to the world's scheduler with itself as owner,
 * and turns changes of the enabled flag into onEnable and onDisable calls.
 */
#include "engine/core/Behaviour.h"

#include <cassert>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

Object& Behaviour::object() const {
  assert(mObject && "a behaviour was used before it was attached to an object");
  return *mObject;
}

Transform& Behaviour::transform() const { return object().transform(); }

void Behaviour::setEnabled(bool enabled) {
  if (mEnabled == enabled) return;
  mEnabled = enabled;
  // Before awake, or while the object is inactive, only the flag changes and no hook runs from
  // here.
  if (!mObject || !mObject->activeInHierarchy() || !mAwoken) return;
  if (enabled && !mEnabledCalled) {
    // Recorded before the hook runs, so a setEnabled call made inside the hook sees the right
    // state.
    mEnabledCalled = true;
    onEnable();
  } else if (!enabled && mEnabledCalled) {
    mEnabledCalled = false;
    onDisable();
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return mEnabled && mObject && mObject->activeInHierarchy() && !mObject->isDestroyPending();
}

void Behaviour::startRoutine(std::string_view name, Routine routine) {
  // A routine cannot start on an inactive object; like the object itself it would never run.
  if (!mObject || !mObject->activeInHierarchy()) return;
  object().world().routines().start(this, std::string(name), std::move(routine));
}

void Behaviour::stopRoutine(std::string_view name) { object().world().routines().stop(this, name); }

void Behaviour::stopAllRoutines() { object().world().routines().stopAll(this); }

bool Behaviour::isRoutineRunning(std::string_view name) const {
  return mObject && mObject->world().routines().isRunning(this, name);
}

}  // namespace engine
