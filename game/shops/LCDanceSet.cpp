/*
 * Runs the dance set panel by keeping one card selected and one in use on the dance and remix
 * pages, and by showing one of three pages at a time. Cards report taps by number through
 * callbacks; the panel then resets all cards, marks the matching one, and passes the choice to the
 * model view or the player record. The model view is switched on when the panel shows and off when
 * it hides.
 */
#include "game/shops/LCDanceSet.h"

#include "game/progression/BoardLink.h"
#include "game/shops/DanceSetCardItem.h"
#include "game/shops/RemixListItem.h"
#include "game/shops/ShopSound.h"
#include "game/base/LocalizationManager.h"

namespace game {

void LCDanceSet::start() {
  // onEnable calls this as well, so the flag keeps a second run from adding the tab and return
  // listeners twice.
  if (mWired) return;
  mWired = true;
  auto wire = [](engine::Button* b, std::function<void()> action) {
    if (b) b->onClick.addListener([action = std::move(action)] {
      playShopButtonTouch();
      action();
    });
  };
  wire(returnButton.get(), [this] { CloseDanceShop(); });
  wire(_tabDance.get(), [this] { OnTabDance(); });
  wire(_tabStage.get(), [this] { OnTabStage(); });
  wire(_tabRemix.get(), [this] { OnTabRemix(); });
}

void LCDanceSet::onEnable() {
  // Wired on the first showing already, so a page button pressed in the same frame works.
  start();
  // Switched on before the cards are filled, because SetData on the card in use calls
  // onSelectDance at once, which asks the view to dance.
  if (renderManager) renderManager->ActiveModelSpace();
  for (auto& card : items) {
    if (!card) continue;
    card->SetData([this](int index) { onSelectDance(index); }, [this](int index) { onAdoptDance(index); });
  }
  wireRemixCards();
}

void LCDanceSet::onDisable() {
  // The model view costs a render every frame; nothing shows it once the panel is closed.
  if (renderManager) renderManager->InactiveModelSpac();
}

void LCDanceSet::onSelectDance(int index) {
  for (auto& card : items) {
    if (card) card->Unselect();
  }
  for (auto& card : items) {
    // Cards are matched by danceSetId and not by their place in the list, so the list may be in
    // any order. With no match, no card stays selected.
    if (card && card->danceSetId == index) card->Select();
  }
  if (renderManager) renderManager->ShowRandomDance(index);
}

// Every card is first taken out of use, then the chosen one is put in use. With set 0 in use, set
// 1 tapped and set 2 locked: card 0 gets its adopt button back, card 2 ignores the call, and card
// 1 ends with the check mark and no button.
void LCDanceSet::onAdoptDance(int index) {
  for (auto& card : items) {
    if (!card) continue;
    card->Unselect();
    card->UnadoptDanceSet();
  }
  for (auto& card : items) {
    if (card && card->danceSetId == index) {
      card->Select();
      card->AdoptDanceSet();
    }
  }
  if (renderManager) renderManager->ShowRandomDance(index);
  if (BoardLink* board = BoardLink::current()) board->ChangeDance(index);
}

void LCDanceSet::wireRemixCards() {
  for (auto& card : remixItems) {
    if (!card) continue;
    card->onSelect = [this](int index) { onSelectRemix(index); };
    card->onMount = [this](int index) { onMountRemix(index); };
  }
}

void LCDanceSet::onSelectRemix(int index) {
  for (auto& card : remixItems) {
    if (card) card->Unselect();
  }
  for (auto& card : remixItems) {
    if (card && card->_key == index) card->Select(false);
  }
}

void LCDanceSet::onMountRemix(int index) {
  for (auto& card : remixItems) {
    if (card) card->Unmount();
  }
  for (auto& card : remixItems) {
    if (card) card->Unselect();
  }
  // Mounting comes after all cards are unmounted and unselected, so the earlier passes can't undo
  // the chosen card's new state.
  for (auto& card : remixItems) {
    if (card && card->_key == index) {
      card->Mount();
      card->Select(false);
    }
  }
  if (BoardLink* board = BoardLink::current()) board->record().currentRemix = index;
}

void LCDanceSet::OnTabDance() { showPage(0); }
void LCDanceSet::OnTabStage() { showPage(1); }
void LCDanceSet::OnTabRemix() { showPage(2); }

// The page number indexes the panels, the tabs and the comment keys alike, so the three arrays
// must keep the same order and page must be 0 to 2. Page 1 shows stagePanel, lights _tabStage and
// uses the second comment.
void LCDanceSet::showPage(int page) {
  mPage = page;
  engine::Object* pages[] = {dancePanel.get(), stagePanel.get(), remixPanel.get()};
  engine::Button* tabs[] = {_tabDance.get(), _tabStage.get(), _tabRemix.get()};
  static constexpr const char* kComments[] = {"Office_Dance_NPC_Comment", "Office_Stage_NPC_Comment",
                                              "Office_Music_NPC_Comment"};
  // Hidden first, so the remix page gives the music back before another page shows.
  for (int i = 0; i < 3; ++i) {
    if (pages[i] && i != page) pages[i]->setActive(false);
  }
  if (pages[page]) pages[page]->setActive(true);
  for (int i = 0; i < 3; ++i) {
    if (!tabs[i]) continue;
    if (auto* image = tabs[i]->object().getComponent<engine::Image>()) image->sprite = i == page ? tabActiveSprite : tabInactiveSprite;
  }
  if (npcText) npcText->text = L(kComments[page]);
}

void LCDanceSet::CloseDanceShop() { object().setActive(false); }

}  // namespace game
