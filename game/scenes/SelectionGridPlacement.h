// Keeps each button of the selection grid over its cell as the camera sees it, so a click picks
// the cell under the pointer at any window size and during the camera's glides.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

class GridSelection;

class SelectionGridPlacement : public engine::Behaviour {
 public:
  engine::Ref<GridSelection> grid;

  void update() override;
  // Places the buttons now for a screen of this size.
  void place(int screenWidth, int screenHeight);
};

}  // namespace game
