#include "game/scenes/OpenPanel.h"

#include "engine/ui/Controls.h"
#include "game/board/MetroGame.h"
#include "game/shops/LCDanceSet.h"

namespace game {
namespace {

bool press(engine::Button* button) { return button && button->press(); }

LCDanceSet* openDanceSet(MetroGame& board) {
  if (!press(board.danceSetButton.get()) || !board.danceSet) return nullptr;
  return board.danceSet->getComponent<LCDanceSet>();
}

bool danceSet(MetroGame& board) { return openDanceSet(board) != nullptr; }

bool danceSetStages(MetroGame& board) {
  LCDanceSet* panel = openDanceSet(board);
  return panel && press(panel->_tabStage.get());
}

bool danceSetRemixes(MetroGame& board) {
  LCDanceSet* panel = openDanceSet(board);
  return panel && press(panel->_tabRemix.get());
}

}  // namespace

const std::vector<PanelOpener>& panelOpeners() {
  static const std::vector<PanelOpener> table = {
      {"danceset", "the dance set panel on its dance page", danceSet},
      {"danceset:stages", "the dance set panel on its stage page", danceSetStages},
      {"danceset:remixes", "the dance set panel on its remix page", danceSetRemixes},
  };
  return table;
}

const PanelOpener* findPanelOpener(std::string_view name) {
  for (const PanelOpener& p : panelOpeners()) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

}  // namespace game
