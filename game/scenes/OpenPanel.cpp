#include "game/scenes/OpenPanel.h"

#include "engine/core/Routine.h"
#include "engine/ui/Controls.h"
#include "game/board/MetroGame.h"
#include "game/progression/ConceptDataManager.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/shops/LCDanceSet.h"
#include "game/shops/LCShop.h"
#include "game/ui/CreditScroll.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/LeaderboardScreen.h"
#include "game/ui/Popup.h"

namespace game {
namespace {

// A null button counts as a failed press, so callers can hand over an unset reference without
// testing it first.
bool press(engine::Button* button) { return button && button->press(); }

// The panel is looked up only after the press has succeeded. Null stands for a failed press, an
// unset panel or a panel object without the component.
LCDanceSet* openDanceSet(MetroGame& board) {
  if (!press(board.danceSetButton.get()) || !board.danceSet) return nullptr;
  return board.danceSet->getComponent<LCDanceSet>();
}

bool danceSet(MetroGame& board) { return openDanceSet(board) != nullptr; }

bool danceSetStages(MetroGame& board) {
  // The tab is pressed only once the panel is open; a null panel stops the && before it is
  // dereferenced.
  LCDanceSet* panel = openDanceSet(board);
  return panel && press(panel->_tabStage.get());
}

bool danceSetRemixes(MetroGame& board) {
  LCDanceSet* panel = openDanceSet(board);
  return panel && press(panel->_tabRemix.get());
}

LCShop* openShop(MetroGame& board) {
  // The press comes first, so the component is asked for only after the shop button has reacted.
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

bool itemsBan(MetroGame& board) { return press(board.items().deleteBlockButton.get()) && board.items().isSelectionMode; }
bool itemsChange(MetroGame& board) { return press(board.items().changeBlockButton.get()) && board.items().isSelectionMode; }

// No button opens it: the fever reward does, after an advertisement.
bool getItem(MetroGame& board) {
  board.ShowGetItemPopup(ItemType::Trim);
  // Success is read from the popup's own active state, not from the call that shows it.
  return board.getItemPopup && board.getItemPopup->activeSelf();
}

bool settings(MetroGame& board) {
  return press(board.settingButton.get()) && Popup::instance && Popup::instance->settingPopup &&
         Popup::instance->settingPopup->activeSelf();
}

bool credits(MetroGame& board) {
  // settings() goes first for two reasons: it brings up the panel that holds the credit button,
  // and it proves that Popup::instance is set before the next operands dereference it.
  return settings(board) && press(Popup::instance->_sCredit.get()) && Popup::instance->_sCreditPanel->activeSelf();
}

// The credits scrolled to their end, where the licence texts finish.
bool creditsEnd(MetroGame& board) {
  if (!credits(board)) return false;
  auto* scroll = Popup::instance->_sCreditPanel->getComponentInChildren<CreditScroll>();
  if (!scroll) return false;
  // The scroll supplies its own end position, so no line number has to be kept here when the text
  // grows.
  scroll->scrollTo(scroll->lastFirstLine());
  return true;
}

// A page of the third-party notices: the first lines of the list of software.
bool creditsNotices(MetroGame& board) {
  if (!credits(board)) return false;
  auto* scroll = Popup::instance->_sCreditPanel->getComponentInChildren<CreditScroll>();
  if (!scroll) return false;
  // Lines are compared with the localised text, so a match needs the same string that L() returns
  // at this moment.
  const std::string heading = L("Credit_ThirdParty");
  const auto& lines = scroll->lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    // Style and text must both match, which passes over a body line with the same words. The first
    // match wins; without one the credits stay open and the result is false.
    if (lines[i].style == CreditLineStyle::Heading && lines[i].text == heading) {
      scroll->scrollTo(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

// A screen that exists but is not open gives null too, so the variants below never press a control
// on a closed leaderboard.
LeaderboardScreen* openLeaderboard(MetroGame& board) {
  if (!press(board.settingButton.get()) || !Popup::instance || !press(Popup::instance->_sRanking.get())) return nullptr;
  LeaderboardScreen* screen = LeaderboardScreen::instance.get();
  return screen && screen->isOpen() ? screen : nullptr;
}

bool leaderboard(MetroGame& board) { return openLeaderboard(board) != nullptr; }

bool leaderboardAllTime(MetroGame& board) {
  LeaderboardScreen* screen = openLeaderboard(board);
  return screen && press(screen->allTimeButton.get());
}

bool leaderboardTotal(MetroGame& board) {
  LeaderboardScreen* screen = openLeaderboard(board);
  return screen && press(screen->tabs[1].get());
}

bool leaderboardName(MetroGame& board) {
  LeaderboardScreen* screen = openLeaderboard(board);
  return screen && press(screen->nameButton.get());
}

// As if the player saved a name of spaces only, which the server refuses.
bool leaderboardNameRefused(MetroGame& board) {
  LeaderboardScreen* screen = openLeaderboard(board);
  if (!screen || !press(screen->nameButton.get()) || !screen->nameInput) return false;
  // The spaces go into the field and then through the save button, the same way as typed text. The
  // result tells only whether that button took the press, not what came back.
  screen->nameInput->setText("   ");
  return press(screen->nameSave.get());
}

// The fever window opens at the fever clock's next tick: its waiting period is over but for one
// second, as if the player had waited a minute.
bool fever(MetroGame& board) {
  if (!board.fever().feaverButton) return false;
  board.fever().clock().preShowAdsDatetime = GlobalTimeServerManager::instance()->GetRealTime() - 59 * 1000;
  return true;
}

// Presses the fever button once fever is lit, and with `watch` the offer's confirm button too.
engine::Routine pressWhenLit(engine::Ref<MetroGame> board, bool watch) {
  while (board && !board->fever().isOn()) co_await engine::nextFrame();
  if (!board || !press(board->fever().feaverButton.get()) || !watch) co_return;
  if (Popup::instance) press(Popup::instance->_fConfirm.get());
}

bool feverOffer(MetroGame& board) {
  if (!fever(board)) return false;
  // The routine outlives this call, so it gets a Ref that it can test on later frames, not the
  // plain reference.
  board.startRoutine(pressWhenLit(engine::Ref<MetroGame>(&board), false));
  return true;
}

bool feverVideo(MetroGame& board) {
  if (!fever(board)) return false;
  board.startRoutine(pressWhenLit(engine::Ref<MetroGame>(&board), true));
  return true;
}

// A new game as the game-over panel's button starts it; the first of a run asks for a
// full-screen advertisement.
bool newGame(MetroGame& board) {
  board.tryAgain();
  return true;
}

// Every stage's decoration stands, as for a player who owns them all; the record is left alone,
// so nothing is given away.
bool decorations(MetroGame&) {
  ConceptDataManager* catalogue = ConceptDataManager::instance.get();
  if (!catalogue) return false;
  for (StageConcept& stage : catalogue->stageConcept) {
    if (stage.gameObject) stage.gameObject->setActive(true);
  }
  return true;
}

// The tile values switched on in the settings, as a player would, and the settings closed again.
bool tileValues(MetroGame& board) {
  Popup* popup = Popup::instance.get();
  if (!press(board.settingButton.get()) || !popup || !press(popup->_sTileValues.get())) return false;
  popup->HideSetting();
  return true;
}

}  // namespace

const std::vector<PanelOpener>& panelOpeners() {
  static const std::vector<PanelOpener> table = {
      {"danceset", "the dance set panel on its dance page", danceSet},
      {"danceset:stages", "the dance set panel on its stage page", danceSetStages},
      {"danceset:remixes", "the dance set panel on its remix page", danceSetRemixes},
      {"settings", "the settings panel", settings},
      {"tilevalues", "the board with each tile's value on its cell, switched on in the settings", tileValues},
      {"credits", "the credits panel at its top", credits},
      {"credits:notices", "the credits panel scrolled to the third-party notices", creditsNotices},
      {"credits:end", "the credits panel scrolled to its end", creditsEnd},
      {"fever", "fever time lit on the board, a second after start", fever},
      {"fever:offer", "the fever button pressed once fever is lit: the video offer", feverOffer},
      {"fever:video", "the fever offer accepted: the rewarded video (see --fake-ads)", feverVideo},
      {"decorations", "the board with every stage's decoration standing (the record unchanged)", decorations},
      {"newgame", "a new game, as after a game over (see --fake-ads)", newGame},
      {"getitem", "the item reward popup, as after a fever reward of a Trim item", getItem},
      {"shop", "the celebrity shop on its first page (the video offer)", shop},
      {"shop:items", "the celebrity shop on its item page", shopItems},
      {"shop:costumes", "the celebrity shop on its costume page", shopCostums},
      {"items:ban", "the selection view of the delete-block item", itemsBan},
      {"items:change", "the selection view of the swap item", itemsChange},
      {"leaderboard", "the leaderboard screen on the daily board (today), from the settings", leaderboard},
      {"leaderboard:alltime", "the leaderboard screen on the daily board (all time)", leaderboardAllTime},
      {"leaderboard:total", "the leaderboard screen on the total dance points", leaderboardTotal},
      {"leaderboard:name", "the leaderboard screen's name editor", leaderboardName},
      {"leaderboard:refused", "the name editor after the server refused a name of spaces", leaderboardNameRefused},
  };
  return table;
}

const PanelOpener* findPanelOpener(std::string_view name) {
  for (const PanelOpener& p : panelOpeners()) {
    // The whole name is compared, case included: "danceset" does not find "danceset:stages". An
    // unknown name gives null.
    if (name == p.name) return &p;
  }
  return nullptr;
}

}  // namespace game
