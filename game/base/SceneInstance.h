// The one instance of a scene service (the board controller, the popup manager, the settings…):
// it lives with its scene and is reached through a class-wide field with the given name
// (`Popup::instance`). The first object of the type to wake claims the field. The field is a
// weak reference, so a destroyed instance reads as absent without being reset. (Services that
// outlive scenes derive from GenericSingleton instead.)
#pragma once

#include "engine/core/Object.h"

namespace game {

template <class T>
void claimSceneInstance(engine::Ref<T>& field, T* self) {
  if (!field) field = self;
}

}  // namespace game
