// Pointer events delivered to the interface element under the pointer. The engine dispatches
// them at the start of a frame, before behaviours update, so an element can tell the game about
// a release in the same frame the game reads it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class World;
class Input;

// A behaviour that wants to hear of pointer releases over its object (or over a child of its
// object that has no handler of its own).
class PointerUpHandler : public Behaviour {
 public:
  virtual void onPointerUp() = 0;
};

// The topmost element under `screenPoint` (pixels, origin bottom-left) on a screen of this size:
// the last drawn active control whose rectangle holds the point and that shows something (an
// image, raw image, text or an interactive control). Null when the point is over no element.
Object* elementUnderPointer(World& world, int screenWidth, int screenHeight, Vec2 screenPoint);

// When the pointer (mouse button 0 or the first touch) was released this frame, calls
// onPointerUp on the handlers of the nearest object, from the topmost element upward, that has
// any. Listeners run in attachment order.
void dispatchPointerEvents(World& world, const Input& input);

}  // namespace engine
