// A component attached to one Object, which owns it; it never outlives its owner. The engine calls
// the hooks at fixed moments of the object's life; they do nothing by default.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Routine.h"

namespace engine {

class Object;
class Transform;

class Behaviour {
 public:
  Behaviour() = default;
  virtual ~Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  virtual void awake() {}                    // once, when the object is created (and active)
  virtual void start() {}                    // once, before its first update
  virtual void update() {}                   // every frame while active and enabled
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onDestroy() {}                // at the end of the frame that destroyed it

  Object& object() const;                    // asserts that it is attached
  bool attached() const { return mObject != nullptr; }
  Transform& transform() const;
  bool enabled() const { return mEnabled; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Starts a routine owned by this behaviour. It runs at once up to its first wait, then resumes
  // once per frame when its wait is over. It ends with the object, when the object is deactivated,
  // or when stopped. The name lets stopRoutine find it again.
  void startRoutine(std::string_view name, Routine routine);
  void startRoutine(Routine routine) { startRoutine({}, std::move(routine)); }
  void stopRoutine(std::string_view name);
  void stopAllRoutines();
  bool isRoutineRunning(std::string_view name) const;

 private:
  friend class Object;
  friend class World;
  Object* mObject = nullptr;
  bool mEnabled = true;
  bool mAwoken = false;
  bool mStarted = false;
  bool mEnabledCalled = false;  // onEnable ran and onDisable has not yet
};

}  // namespace engine
