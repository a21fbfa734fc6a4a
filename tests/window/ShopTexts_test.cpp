// Every text of the shop's pages and of the questions its offers ask fits its box, in English and
// Korean, in a phone-shaped and in a wide window (the painter shrinks a long text to half its size
// before it gives up and reports it).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/board/MetroGame.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/shops/CelebShopAdsEvent.h"
#include "game/shops/LCShop.h"
#include "game/shops/ShopElement.h"
#include "game/ui/Popup.h"
#include "tests/window/BoardWindowFixture.h"

namespace {

class ShopTextsTest : public test::BoardWindowFixture {};

TEST_P(ShopTextsTest, EveryPageAndQuestionFits) {
  board().shopButton->press();
  game::LCShop& shop = *board().GetShopComponent();
  EXPECT_EQ(overflowing(), "") << "coin page";
  // The video button while the next video waits: its caption beside the time left.
  auto& ads = *shop.coinShopPanel->getComponentInChildren<game::CelebShopAdsEvent>(true);
  ads.lastShowAdsDatetime = game::RecordDate::fromUnixMilliseconds(game::GlobalTimeServerManager::instance()->GetRealTime());
  ads.check();
  EXPECT_EQ(overflowing(), "") << "coin page, the video waiting";
  shop._tabItemShop->press();
  EXPECT_EQ(overflowing(), "") << "item page";
  for (auto* offer : shop.itemnShopPanel->getComponentsInChildren<game::ShopElement>()) {
    offer->purchaseButton->press();
    EXPECT_EQ(overflowing(), "") << "the question of an offer";
    game::Popup::instance->_nCancel->press();
  }
  shop._tabCostumShop->press();
  EXPECT_EQ(overflowing(), "") << "costume page";
  shop.costums[8]->buyButton->press();
  EXPECT_EQ(overflowing(), "") << "short of points";
  game::Popup::instance->_nConfirm->press();
}

TEST_P(ShopTextsTest, CountsAndBalancesAtTheLargestValueFit) {
  game::UserData& record = board().userData;
  record.celebrity = INT_MAX;
  record.dancePoint = INT_MAX;
  record.deleteBlockItemCount = INT_MAX;
  record.deleteGroupItemCount = INT_MAX;
  record.changeBlockItemCount = INT_MAX;
  board().UpdateCoins();
  board().UpdateItemCountText();
  EXPECT_EQ(overflowing(), "") << "the board's counters";
  board().shopButton->press();
  EXPECT_EQ(board().GetShopComponent()->celebrity->text, "2,147,483,647");
  EXPECT_EQ(overflowing(), "") << "the shop's header";
}

INSTANTIATE_TEST_SUITE_P(Windows, ShopTextsTest,
                         test::everyWindowShape(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
