// The celebrity shop: a coin page (the video reward), an item page (packs of the three board
// items) and a costume page (nine costume cards), behind three tabs, with the balance and the
// item counts in its header.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "game/shops/CostumCardItem.h"
#include "game/shops/ProductInfo.h"
#include "game/shops/ModelView.h"

namespace game {

struct UserData;

class LCShop : public engine::Behaviour {
 public:
  enum class Page { Coin, Item, Costum };

  engine::Ref<engine::Text> celebrity;
  engine::Ref<engine::Button> returnButton;
  engine::Ref<engine::Button> _tabCoinShop, _tabItemShop, _tabCostumShop;
  engine::Ref<engine::Object> coinShopPanel, itemnShopPanel, costumShopPanel;
  std::string tabActiveSprite, tabInactiveSprite;
  engine::Color tabActiveColor{1, 1, 1, 1}, tabInactiveColor{1, 1, 1, 1};
  engine::Ref<engine::Text> _banCountText, _trimCountText, _changeCountText;
  std::vector<engine::Ref<CostumCardItem>> costums;
  std::vector<CostumData> costumDatas;
  // The model view the costume page shows.
  engine::Ref<ModelView> renderManager;
  // Dresses the model view in a costume: the active card's while the costume page shows, the
  // costume in use otherwise. Set by the scene.
  std::function<void(int)> onActiveCostum;

  // The set-up, once, at the first opening (so a button pressed in that frame already works).
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void UpdateInfo();
  void InitCostum();
  void CloseShop();
  void OpenPage(Page page);
  Page page() const { return mPage; }

  // Buys costume `index` with a question, or says the points are short. An owned costume is not
  // sold again.
  void BuyCostum(int index);
  // Puts on an owned costume: the record names it from now on and is saved on the device.
  void wearCostum(int index);

  // The record's costume flags read on the list's length: a missing flag is not owned.
  static bool ownsCostum(const UserData& record, int index);
  // The costume in use, or 0 when the record names one outside the list.
  static int costumInUse(const UserData& record, int count);

 private:
  void playButtonTouch();
  void confirmCostum(int index);
  void dressModel();
  Page mPage = Page::Coin;
  int mActiveCard = 0;
  bool mStarted = false;
};

}  // namespace game
