#include "game/scenes/OpenPanel.h"

#include "engine/ui/Controls.h"
#include "game/board/MetroGame.h"
#include "game/shops/LCDanceSet.h"
#include "game/shops/LCShop.h"
#include "game/ui/CreditScroll.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/Popup.h"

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

LCShop* openShop(MetroGame& board) {
  if (!press(board.shopButton.get())) return nullptr;
  return board.GetShopComponent();
}

bool shop(MetroGame& board) { return openShop(board) != nullptr; }

bool shopItems(MetroGame& board) {
  LCShop* s = openShop(board);
  return s && press(s->_tabItemShop.get());
}

bool shopCostums(MetroGame& board) {
  LCShop* s = openShop(board);
  return s && press(s->_tabCostumShop.get());
}

bool itemsBan(MetroGame& board) { return press(board.deleteBlockButton.get()) && board.isSelectionMode; }
bool itemsChange(MetroGame& board) { return press(board.changeBlockButton.get()) && board.isSelectionMode; }

// No button opens it: the fever reward does, after an advertisement.
bool getItem(MetroGame& board) {
  board.ShowGetItemPopup(ItemType::Trim);
  return board.getItemPopup && board.getItemPopup->activeSelf();
}

bool settings(MetroGame& board) {
  return press(board.settingButton.get()) && Popup::instance && Popup::instance->settingPopup &&
         Popup::instance->settingPopup->activeSelf();
}

bool credits(MetroGame& board) {
  return settings(board) && press(Popup::instance->_sCredit.get()) && Popup::instance->_sCreditPanel->activeSelf();
}

// The credits scrolled to their end, where the licence texts finish.
bool creditsEnd(MetroGame& board) {
  if (!credits(board)) return false;
  auto* scroll = Popup::instance->_sCreditPanel->getComponentInChildren<CreditScroll>();
  if (!scroll) return false;
  scroll->scrollTo(scroll->lastFirstLine());
  return true;
}

// A page of the third-party notices: the first lines of the list of software.
bool creditsNotices(MetroGame& board) {
  if (!credits(board)) return false;
  auto* scroll = Popup::instance->_sCreditPanel->getComponentInChildren<CreditScroll>();
  if (!scroll) return false;
  const std::string heading = L("Credit_ThirdParty");
  const auto& lines = scroll->lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].style == CreditLineStyle::Heading && lines[i].text == heading) {
      scroll->scrollTo(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<PanelOpener>& panelOpeners() {
  static const std::vector<PanelOpener> table = {
      {"danceset", "the dance set panel on its dance page", danceSet},
      {"danceset:stages", "the dance set panel on its stage page", danceSetStages},
      {"danceset:remixes", "the dance set panel on its remix page", danceSetRemixes},
      {"settings", "the settings panel", settings},
      {"credits", "the credits panel at its top", credits},
      {"credits:notices", "the credits panel scrolled to the third-party notices", creditsNotices},
      {"credits:end", "the credits panel scrolled to its end", creditsEnd},
      {"getitem", "the item reward popup, as after a fever reward of a Trim item", getItem},
      {"shop", "the celebrity shop on its first page (the video offer)", shop},
      {"shop:items", "the celebrity shop on its item page", shopItems},
      {"shop:costumes", "the celebrity shop on its costume page", shopCostums},
      {"items:ban", "the selection view of the delete-block item", itemsBan},
      {"items:change", "the selection view of the swap item", itemsChange},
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
