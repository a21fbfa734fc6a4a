// Every object of the running game, the scene that is loaded, the frame time and the routines.
// Lifecycle, in the order the engine keeps: awake when an object is created (after its whole
// template tree exists), start before a behaviour's first update, update every frame in creation
// order, onEnable/onDisable with activation, onDestroy at the end of the frame that destroyed it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

class World {
 public:
  using SceneBuilder = std::function<void(World&)>;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return mTime; }
  const Time& time() const { return mTime; }
  RoutineScheduler& routines() { return mRoutines; }

  Object& createObject(std::string name, Object* parent = nullptr);
  Object& instantiate(const Template& tmpl, Vec3 position = {}, Quat rotation = {}, Object* parent = nullptr);

  // Builds a scene: every object not marked to survive is destroyed at once, then the builder
  // runs; the new objects start in the next update.
  void registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const;
  void loadScene(std::string_view name);
  const std::string& activeScene() const { return mActiveScene; }

  // First component of type T on an active object, in creation order.
  template <class T>
  T* findObjectOfType() const {
    for (const auto& o : mObjects) {
      if (o->isDestroyPending() || !o->activeInHierarchy()) continue;
      if (auto* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : mObjects) {
      if (o->isDestroyPending() || !o->activeInHierarchy()) continue;
      for (T* t : o->getComponents<T>()) out.push_back(t);
    }
    return out;
  }
  Object* find(std::string_view name) const;
  Object* findWithTag(std::string_view tag) const;
  std::vector<Object*> findGameObjectsWithTag(std::string_view tag) const;
  int objectCount() const { return static_cast<int>(mObjects.size()); }

  // The frame's object steps (the Engine calls them in order). update() first starts every
  // behaviour that became ready (startPending), then updates them all.
  void update();
  void startPending();
  void destroyPending();
  void broadcastPause(bool paused);

  // While a scope is open, new components wait with awake until the outermost scope closes.
  class BuildScope {
   public:
    explicit BuildScope(World& world);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& mWorld;
  };

 private:
  friend class Object;
  friend class Behaviour;
  friend class Transform;
  void componentAttached(Behaviour& b);
  void activationChanged(Object& root, bool nowActive);
  void wake(Behaviour& b);
  template <class F>
  void forEachLiveBehaviour(F&& f);
  void markDestroy(Object& o);

  Time mTime;
  RoutineScheduler mRoutines;
  std::vector<std::shared_ptr<Object>> mObjects;
  std::vector<Behaviour*> mPendingAwake;
  int mBuildDepth = 0;
  bool mHasPendingDestroy = false;
  std::map<std::string, SceneBuilder, std::less<>> mScenes;
  std::string mActiveScene;
  std::uint64_t mNextSerial = 1;
};

}  // namespace engine
