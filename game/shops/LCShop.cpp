/*
 * Runs the celebrity shop: its tabs, the header's balance and item counts, and the trying on,
 * buying and wearing of costumes. awake wires the buttons, opens the coin page and fills the
 * costume cards, whose callbacks lead back here. Buying goes from BuyCostum through a popup
 * question to confirmCostum, which alone takes the points. The costume being looked at
 * (mActiveCard) is kept apart from the one worn (currentCostum in the record), and dressModel
 * picks between them by the page shown.
 */
#include "game/shops/LCShop.h"

#include <optional>

#include "game/audio/EffectPlayer.h"
#include "game/base/LocalizationManager.h"
#include "game/progression/BoardLink.h"
#include "game/base/NumberFormat.h"
#include "game/progression/GameSetting.h"
#include "game/shops/ShopElement.h"
#include "game/ui/Popup.h"

namespace game {

bool LCShop::ownsCostum(const UserData& record, int index) {
  // A list of three flags answers false for index 5 and for -1 instead of reading past its ends.
  return index >= 0 && index < static_cast<int>(record.myCostumes.size()) && record.myCostumes[static_cast<size_t>(index)];
}

int LCShop::costumInUse(const UserData& record, int count) {
  // With nine costumes, a record naming 8 gives 8, while 9 or -1 gives 0. An empty list also gives
  // 0, so callers still have to check the range before indexing.
  return record.currentCostum >= 0 && record.currentCostum < count ? record.currentCostum : 0;
}

void LCShop::playButtonTouch() {
  if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->buttonTouch, false);
}

void LCShop::awake() {
  const auto wire = [this](const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick.addListener([self = engine::Ref<LCShop>(this), action] {
      // The action holds a plain pointer to the shop, so this test has to come before it runs.
      if (!self) return;
      self->playButtonTouch();
      action();
    });
  };
  wire(returnButton, [this] { CloseShop(); });
  wire(_tabCoinShop, [this] { OpenPage(Page::Coin); });
  wire(_tabItemShop, [this] { OpenPage(Page::Item); });
  wire(_tabCostumShop, [this] { OpenPage(Page::Costum); });
  // The item offers read the player's balance through the shop, so that they show which of them
  // the player can afford.
  if (itemnShopPanel) {
    for (ShopElement* offer : itemnShopPanel->getComponentsInChildren<ShopElement>(true)) {
      // The balance is read from the record each time an offer asks, so it follows purchases. An
      // empty answer means there is no board to ask, which differs from a balance of 0.
      offer->balance = []() -> std::optional<int> {
        BoardLink* board = BoardLink::current();
        if (!board) return std::nullopt;
        return board->record().celebrity;
      };
    }
  }
  OpenPage(Page::Coin);
  InitCostum();
  mStarted = true;
  UpdateInfo();
}

void LCShop::onEnable() {
  // Nothing is refreshed until awake has finished wiring and filling the cards. Later openings
  // keep the page that was last shown, because mPage is not reset on closing.
  if (!mStarted) return;
  UpdateInfo();
  // The costume page shows the model view whenever it shows: the dance set panel may have
  // switched the view off while the shop was closed.
  if (mPage == Page::Costum && renderManager) renderManager->ActiveModelSpace();
  dressModel();
}

void LCShop::onDisable() {
  if (mPage == Page::Costum && renderManager) renderManager->InactiveModelSpac();
  BoardLink* board = BoardLink::current();
  // A costume only being tried on must not stay on the model after closing, so the model goes back
  // to the one in the record.
  if (onActiveCostum && board) onActiveCostum(costumInUse(board->record(), static_cast<int>(costumDatas.size())));
}

void LCShop::dressModel() {
  if (!onActiveCostum) return;
  // On the costume page the model wears the card being looked at, owned or not. If card 4 is
  // active and costume 1 is worn, the model shows 4 here and 1 on the other pages.
  if (mPage == Page::Costum) {
    onActiveCostum(mActiveCard);
  } else if (BoardLink* board = BoardLink::current()) {
    onActiveCostum(costumInUse(board->record(), static_cast<int>(costumDatas.size())));
  }
}

// The header does not follow the record by itself, so whoever changes the balance or an item count
// has to call this afterwards.
void LCShop::UpdateInfo() {
  BoardLink* board = BoardLink::current();
  if (!board) return;
  const UserData& record = board->record();
  if (celebrity) celebrity->text = formatThousands(record.celebrity);
  if (_banCountText) _banCountText->text = std::to_string(record.deleteBlockItemCount);
  if (_changeCountText) _changeCountText->text = std::to_string(record.changeBlockItemCount);
  if (_trimCountText) _trimCountText->text = std::to_string(record.deleteGroupItemCount);
}

void LCShop::OpenPage(Page page) {
  // Set before dressModel runs, since that chooses the costume by mPage.
  mPage = page;
  const struct {
    Page page;
    const engine::Ref<engine::Object>& panel;
    const engine::Ref<engine::Button>& tab;
  } pages[] = {{Page::Coin, coinShopPanel, _tabCoinShop},
               {Page::Item, itemnShopPanel, _tabItemShop},
               {Page::Costum, costumShopPanel, _tabCostumShop}};
  for (const auto& p : pages) {
    const bool on = p.page == page;
    if (p.panel) p.panel->setActive(on);
    if (p.tab) {
      if (auto* image = p.tab->object().getComponent<engine::Image>()) {
        image->sprite = on ? tabActiveSprite : tabInactiveSprite;
        image->color = on ? tabActiveColor : tabInactiveColor;
      }
    }
  }
  dressModel();
  if (!renderManager) return;
  if (page == Page::Costum) {
    renderManager->ActiveModelSpace();
  } else {
    renderManager->InactiveModelSpac();
  }
}

void LCShop::InitCostum() {
  BoardLink* board = BoardLink::current();
  if (!board) return;
  const UserData& record = board->record();
  const int inUse = costumInUse(record, static_cast<int>(costumDatas.size()));
  mActiveCard = inUse;
  // Stops at the shorter of the two lists, so spare cards or spare costumes are left alone. The
  // same number serves as a place in costums, costumDatas and myCostumes, so each entry's index
  // must equal its position: the entry at place 3 needs index 3.
  for (size_t i = 0; i < costums.size() && i < costumDatas.size(); ++i) {
    CostumCardItem* card = costums[i].get();
    if (!card) continue;
    card->Inactive();
    const int index = costumDatas[i].index;
    engine::Ref<LCShop> self(this);
    card->SetData(
        costumDatas[i], ownsCostum(record, index), index == inUse,
        [self](int picked) {
          if (!self) return;
          for (auto& c : self->costums) {
            if (c) c->Unselect();
          }
          if (picked >= 0 && picked < static_cast<int>(self->costums.size()) && self->costums[picked]) {
            self->costums[picked]->Select();
          }
          // wearCostum checks ownership and range again, so a selection can't put an unowned
          // costume into the record.
          self->wearCostum(picked);
        },
        [self](int picked) {
          if (!self) return;
          for (auto& c : self->costums) {
            if (c) c->Inactive();
          }
          if (picked >= 0 && picked < static_cast<int>(self->costums.size()) && self->costums[picked]) {
            self->costums[picked]->ActiveCard();
          }
          // Stored before dressModel, which reads it while the costume page shows. Only the view
          // changes; the record keeps the costume worn.
          self->mActiveCard = picked;
          self->dressModel();
        },
        [self](int picked) {
          if (self) self->BuyCostum(picked);
        });
  }
}

void LCShop::wearCostum(int index) {
  BoardLink* board = BoardLink::current();
  if (!board || index < 0 || index >= static_cast<int>(costumDatas.size()) || !ownsCostum(board->record(), index)) return;
  // Picking the costume already worn ends here, which spares a needless save.
  if (board->record().currentCostum == index) return;
  // The costume worn is the player's choice like the dance and the remix: kept in the record.
  board->record().currentCostum = index;
  board->SaveData(false, nullptr);
}

void LCShop::CloseShop() {
  BoardLink* board = BoardLink::current();
  // Closes the panel the board names as the shop's, or this object when there is no board or no
  // such panel.
  engine::Object* panel = board ? board->shopPanel() : nullptr;
  (panel ? *panel : object()).setActive(false);
}

void LCShop::BuyCostum(int index) {
  BoardLink* board = BoardLink::current();
  Popup* popup = Popup::instance.get();
  if (!board || !popup || index < 0 || index >= static_cast<int>(costumDatas.size())) return;
  // A costume already owned is never sold twice.
  if (ownsCostum(board->record(), index)) return;
  const CostumData& data = costumDatas[static_cast<size_t>(index)];
  // A balance equal to the price is enough: 300 points buy a costume at 300, while 299 bring up
  // the notice.
  if (board->record().celebrity < data.price) {
    popup->ShowNotice(L("Costume_Notice_Title"), L("Costume_Short_Of_Celeb"),
                      [](int, const std::vector<std::any>&) {
                        if (Popup::instance) Popup::instance->HideNotice();
                      },
                      nullptr);
    return;
  }
  popup->ShowNotice(L("Costume_Buy_Title"), data.title + "\n " + L("Costume_Buy_Question"),
                    [self = engine::Ref<LCShop>(this), index](int, const std::vector<std::any>&) {
                      // The question is hidden before confirmCostum runs, because that may open a
                      // notice of its own, which a later hide would close.
                      if (Popup::instance) Popup::instance->HideNotice();
                      if (self) self->confirmCostum(index);
                    },
                    [](int, const std::vector<std::any>&) {
                      if (Popup::instance) Popup::instance->HideNotice();
                    });
}

void LCShop::confirmCostum(int index) {
  BoardLink* board = BoardLink::current();
  if (!board || index < 0 || index >= static_cast<int>(costumDatas.size())) return;
  UserData& record = board->record();
  const CostumData& data = costumDatas[static_cast<size_t>(index)];
  // Tested again: the balance may have fallen while the question was open.
  if (ownsCostum(record, index)) return;
  if (record.celebrity < data.price) {
    if (Popup::instance) {
      Popup::instance->ShowNotice(L("Costume_Notice_Title"), L("Costume_Short_Of_Celeb"),
                                  [](int, const std::vector<std::any>&) {
                                    if (Popup::instance) Popup::instance->HideNotice();
                                  },
                                  nullptr);
    }
    return;
  }
  // Taken as a negative amount: 500 points less a price of 300 leave 200. The test above keeps the
  // result from falling below zero for any price of zero or more.
  record.celebrity = addCapped(record.celebrity, -static_cast<long long>(data.price));
  // A short flag list grows to the costume list; flags beyond it are kept as they are.
  if (record.myCostumes.size() < costumDatas.size()) record.myCostumes.resize(costumDatas.size(), false);
  // In range, because index is below the costume count and the flag list is now at least that
  // long.
  record.myCostumes[static_cast<size_t>(index)] = true;
  // There may be fewer cards than costumes; the purchase stands even when no card shows it.
  if (index < static_cast<int>(costums.size()) && costums[static_cast<size_t>(index)]) {
    costums[static_cast<size_t>(index)]->SetOwned(data);
  }
  UpdateInfo();
  board->UpdateCoins();
  // Spent celebrity points are among what a player must not lose: saved with the cloud copy.
  board->SaveData(true, nullptr);
}

}  // namespace game
