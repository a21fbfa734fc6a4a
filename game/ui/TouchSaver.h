// Put on an interface element: a pointer released over it is not a swipe on the board, so the
// board controller's touchSaver flag is raised for its swipe detection to consume.
#pragma once

#include "engine/ui/PointerEvents.h"

namespace game {

class TouchSaver : public engine::PointerUpHandler {
 public:
  // Called by the event system when a pointer is released over this element, before the board
  // reads its input in the same frame.
  void OnPointerUp();
  void onPointerUp() override { OnPointerUp(); }
};

}  // namespace game
