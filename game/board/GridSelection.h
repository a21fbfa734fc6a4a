// The grid of selection buttons over the board, one per cell. In the selection view it takes the
// taps that pick the cells a board item works on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"

namespace game {

// One selection button: the board cell it stands for and its two looks.
class GridSelectionItem : public engine::Behaviour {
 public:
  int x = 0;
  int y = 0;
  std::string nonSprite;
  engine::Color nonColor{1, 1, 1, 0};
  std::string selSprite;
  engine::Color selColor = engine::Color::white();
  // Installed by the grid; called with (x, y) when the button is clicked.
  std::function<void(int, int)> onSelect;

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> image;

  void start() override;

  // Shows the picked look, but only while the board's selection view is open.
  void Select();
  void UnSelect();
};

class GridSelection : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Button>> buttons;
  engine::Ref<GridSelectionItem> selection1;
  engine::Ref<GridSelectionItem> selection2;

  // Installs the cell handler on every button.
  void start() override;

  // Shows every item unpicked.
  void ClearSelectionUI();
  // The selection view's mode: both picks cleared, the cell handlers installed again; logs
  // "SetSelctionMode()".
  void SetSelctionMode();
  // Clears both picks and shows every item unpicked.
  void ClearSelection();
  // The tap on the button of cell (x, y): picks it for the item the selection view serves.
  void OnSelect(int x, int y);

  // The item of every button, in the order of `buttons`.
  std::vector<GridSelectionItem*> items() const;

 private:
  void installCellHandlers();
};

}  // namespace game
