// The base of the service objects that exist once for the whole run. The instance is found or
// created on first use and survives every change of scene; a second object of the same type
// destroys itself as soon as it is created.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace game {

// T derives from GenericSingleton<T> and names itself with `static constexpr const char*
// kTypeName`, the name of the holder object created on demand.
template <class T>
class GenericSingleton : public engine::Behaviour {
 public:
  static T* instance() {
    if (T* registered = singletonInstance.get()) return registered;
    engine::World& world = engine::Engine::current().world();
    if (T* found = world.findObjectOfType<T>()) {
      singletonInstance = found;
      return found;
    }
    engine::Object& holder = world.createObject(T::kTypeName);
    holder.addComponent<T>();  // its creation step registers it
    return singletonInstance.get();
  }

  // The registered one, without creating one.
  static T* existing() { return singletonInstance.get(); }

  // The creation step. Derived classes that override it call this first.
  void awake() override {
    T* registered = singletonInstance.get();
    if (registered && registered != static_cast<T*>(this)) {
      object().destroy();
      return;
    }
    singletonInstance = static_cast<T*>(this);
    object().dontDestroyOnLoad();
  }

  // The destruction step: the registration stays; a destroyed instance simply reads as absent.
  void onDestroy() override {}

 private:
  static inline engine::Ref<T> singletonInstance;
};

}  // namespace game
