// The panels a testing run can open at start (--open PANEL): each presses the buttons a player
// would, so a screenshot shows exactly what the player sees. New panels add a row to the table.
#pragma once

#include <string_view>
#include <vector>

namespace game {

class MetroGame;

struct PanelOpener {
  const char* name;  // as given to --open, e.g. "danceset:stages"
  const char* what;  // one line for the help text
  // Presses the buttons on the running board; false when one of them is missing.
  bool (*open)(MetroGame& board);
};

const std::vector<PanelOpener>& panelOpeners();
const PanelOpener* findPanelOpener(std::string_view name);

}  // namespace game
