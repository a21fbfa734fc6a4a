// Put on an interface element: a pointer released over it is not a swipe on the board, so the
// board controller's touchSaver flag is raised for its swipe detection to consume.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class TouchSaver : public engine::Behaviour {
 public:
  // Called by the event system when a pointer is released over this element.
  void OnPointerUp();
};

}  // namespace game
