// The celebrity shop played headless: its pages, item and costume purchases, the video reward and
// its lock, against a settable clock, a cloud that counts the online saves and a scripted ad module.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Log.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/shops/CelebShopAdsEvent.h"
#include "game/progression/GameSetting.h"
#include "game/scenes/CostumOutfits.h"
#include "game/scenes/RenderManager.h"
#include "game/shops/DanceSetCardItem.h"
#include "game/shops/LCDanceSet.h"
#include "game/shops/LCShop.h"
#include "game/shops/PurchaseManager.h"
#include "game/shops/ShopElement.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"
#include "support/BoardSceneFixture.h"
#include "support/CountingCloud.h"
#include "support/ScriptedAds.h"

namespace {

using game::ItemType;
using game::LCShop;

// Starting point of the settable clock. The lock tests express their times as offsets from it.
constexpr std::int64_t kChristmas = 1798156800000;  // 2026-12-25T00:00:00Z

// Adds a clock, a cloud and shortcuts into the shop to the board fixture. The clock value lives in
// the fixture and survives a restart, while each start installs a new cloud, so the list of online
// writes begins empty again.
class CelebShopTest : public test::BoardSceneFixture {
 protected:
  void SetUp() override { start(); }
  // The order matters: the sign-in comes first, then the scene, and the cloud and clock are put
  // into the services once the scene has started. Writes made while the scene starts are therefore
  // not counted. The two frames let the board reach its first turn.
  void start() {
    test::signIn(*findings);
    startScene();
    cloud = std::make_shared<test::CountingCloud>();
    game::FireBaseHelper::instance()->setDatabase(cloud);
    // The clock reads the member at each call, so a test moves time simply by assigning to now.
    game::GlobalTimeServerManager::instance()->setDeviceClock([this] { return now; });
    frames(2);
  }
  // Plays a relaunch of the game on the same stored record. References taken into the old scene,
  // such as cards or offers, must not be used after it.
  void restart() {
    stopScene();
    start();
  }
  // Looked up on every call and not kept, so it is right after a restart too.
  LCShop& shop() { return *board().GetShopComponent(); }
  game::Popup& popup() { return *game::Popup::instance; }
  // The popup on top of the stack. Each press may open or close one, so tests ask again after
  // every press and do not hold on to the pointer.
  const game::PopupItem* notice() { return popup().top(); }
  void openShop() {
    board().shopButton->press();
    frames(1);
  }
  game::CelebShopAdsEvent& ads() {
    return *shop().coinShopPanel->getComponentInChildren<game::CelebShopAdsEvent>(true);
  }
  // The item page's offer for this kind and amount.
  game::ShopElement& offer(ItemType type, int value) {
    // Matches kind and amount but not price, so tests can read the price from the offer they find.
    for (auto* e : shop().itemnShopPanel->getComponentsInChildren<game::ShopElement>(true)) {
      if (e->info.ItemType == type && e->info.value == value) return *e;
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, which still owes its
    // caller a reference; the first offer serves for that.
    ADD_FAILURE() << "no such offer";
    return *shop().itemnShopPanel->getComponentInChildren<game::ShopElement>(true);
  }
  game::UserData& record() { return board().userData; }
  // The label tells the state of a costume: its price while it is for sale, its title once it is
  // owned.
  std::string buyLabel(int card) {
    return shop().costums[card]->buyButton->object().getComponentInChildren<engine::Text>(true)->text;
  }

  std::int64_t now = kChristmas;
  std::shared_ptr<test::CountingCloud> cloud;
};

TEST_F(CelebShopTest, OpensOnTheCoinPageAndReopensOnThePageItWasLeftOn) {
  openShop();
  EXPECT_TRUE(board().shop->activeSelf());
  EXPECT_TRUE(shop().coinShopPanel->activeSelf());
  EXPECT_FALSE(shop().itemnShopPanel->activeSelf());
  EXPECT_FALSE(shop().costumShopPanel->activeSelf());
  EXPECT_TRUE(board().isPause) << "the shop covers the board";

  // The page and the tab pictures change within the press, so no frame is needed before the
  // checks.
  shop()._tabCostumShop->press();
  EXPECT_TRUE(shop().costumShopPanel->activeSelf());
  EXPECT_FALSE(shop().coinShopPanel->activeSelf());
  EXPECT_EQ(shop()._tabCostumShop->object().getComponent<engine::Image>()->sprite, shop().tabActiveSprite);
  EXPECT_EQ(shop()._tabCoinShop->object().getComponent<engine::Image>()->sprite, shop().tabInactiveSprite);
  // Guards the two checks above: if both sprites were the same, they would pass with the wrong tab
  // marked.
  EXPECT_NE(shop().tabActiveSprite, shop().tabInactiveSprite);

  input().queueKey(engine::Key::Escape, true);  // the back key closes the shop
  frames(1);
  input().queueKey(engine::Key::Escape, false);
  frames(1);
  EXPECT_FALSE(board().shop->activeSelf());
  // The pause outlasts the panel for a short while, so the shop is checked as closed first and the
  // board as running only after ten more frames.
  frames(10);
  EXPECT_FALSE(board().isPause);
  openShop();
  EXPECT_TRUE(shop().costumShopPanel->activeSelf());
  shop().returnButton->press();
  EXPECT_FALSE(board().shop->activeSelf());
}

TEST_F(CelebShopTest, HeaderShowsTheBalanceWithSeparatorsAndTheCounts) {
  // The balance is long enough to need a separator, and the three counts differ, so labels that
  // got swapped would show.
  record().celebrity = 12345;
  record().deleteBlockItemCount = 7;
  record().deleteGroupItemCount = 8;
  record().changeBlockItemCount = 9;
  openShop();
  EXPECT_EQ(shop().celebrity->text, "12,345");
  EXPECT_EQ(shop()._banCountText->text, "7");
  EXPECT_EQ(shop()._trimCountText->text, "8");
  EXPECT_EQ(shop()._changeCountText->text, "9");
}

TEST_F(CelebShopTest, ItemPurchasesTakeTheTruncatedPriceAndAddTheOffer) {
  // The balance is compared with the full price, but the amount taken drops the fraction. With 11
  // points a price of 10.9 is offered, since 11 is enough, and 10 is charged, leaving 1. The three
  // items of that pack raise the count from 3 to 6.
  struct Case {
    const char* name;
    int balance;
    game::ProductInfo product;
    bool offered;
    int balanceAfter;
    int countAfter;  // of the product's kind, from 3
  } cases[] = {
      {"exactly the price", 10, {game::ShopElementType::Item, ItemType::Ban, 1, 10}, true, 0, 4},
      {"a fractional price", 11, {game::ShopElementType::Item, ItemType::Change, 3, 10.9f}, true, 1, 6},
      {"exactly a fractional price", 0, {game::ShopElementType::Item, ItemType::Trim, 1, 10.9f}, false, 0, 3},
      {"just short", 9, {game::ShopElementType::Item, ItemType::Trim, 2, 10}, false, 9, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record puts the counts back to 3, so that each case can state its result as a fixed
    // number.
    record() = game::UserData{};
    record().celebrity = c.balance;
    // Purchases of the case before have left their writes in the list; the checks below count from
    // zero.
    cloud->writes.clear();
    openShop();
    game::PurchaseManager::instance->PurchaseItem(c.product);
    ASSERT_TRUE(notice());
    if (c.offered) {
      // The cancel callback is what separates a question from a plain notice, and the tests use it
      // as the mark of an offered purchase.
      EXPECT_TRUE(notice()->onCancel) << "a question with confirm and cancel";
      popup()._nConfirm->press();
      // Confirming a purchase sends exactly one save online; a refused one sends none.
      EXPECT_EQ(cloud->writes.size(), 1u);
    } else {
      EXPECT_EQ(notice()->description, game::L("Popup_Shop_CoinNotEnough"));
      EXPECT_FALSE(notice()->onCancel);
      popup()._nConfirm->press();
      EXPECT_TRUE(cloud->writes.empty());
    }
    EXPECT_EQ(popup().GetPopupCount(), 0);
    const int count = c.product.ItemType == ItemType::Ban      ? record().deleteBlockItemCount
                      : c.product.ItemType == ItemType::Change ? record().changeBlockItemCount
                                                               : record().deleteGroupItemCount;
    EXPECT_EQ(record().celebrity, c.balanceAfter);
    EXPECT_EQ(count, c.countAfter);
    EXPECT_EQ(shop().celebrity->text, std::to_string(c.balanceAfter));
    shop().CloseShop();
    frames(1);
  }
}

TEST_F(CelebShopTest, ExactlyTenPointNineIsEnoughForTenPointNine) {
  // The balance is whole points, so 10.9 needs 11; 10 is short.
  record().celebrity = 10;
  openShop();
  // The purchase is called directly, because it needs a price chosen by the test and not one from
  // the shop's own offers.
  game::PurchaseManager::instance->PurchaseItem({game::ShopElementType::Item, ItemType::Ban, 1, 10.9f});
  EXPECT_EQ(notice()->description, game::L("Popup_Shop_CoinNotEnough"));
}

TEST_F(CelebShopTest, OfferButtonAsksWithItsKindsTextsAndCancelChangesNothing) {
  openShop();
  shop()._tabItemShop->press();
  frames(1);
  game::ShopElement& ban = offer(ItemType::Ban, 1);
  EXPECT_EQ(ban.priceText->text, game::ShopElement::priceLabel(ban.info.price));
  // A marker text that only a refresh can replace. The press must bring back the real 20 before
  // the question is answered.
  board().celebPointText->text = "stale";
  ban.purchaseButton->press();
  ASSERT_TRUE(notice());
  EXPECT_EQ(notice()->title, game::L("Popup_Buy_Ban_Title"));
  EXPECT_EQ(board().celebPointText->text, "20") << "the status texts are refreshed before any answer";
  popup()._nCancel->press();
  EXPECT_EQ(popup().GetPopupCount(), 0);
  EXPECT_EQ(record().celebrity, 20);
  EXPECT_EQ(record().deleteBlockItemCount, 3);
  // Cancelling leaves the points and the count alone and also sends nothing online.
  EXPECT_TRUE(cloud->writes.empty());

  // Enough points for the offers pressed from here on, so each press leads to a question and not
  // to the notice about missing points.
  record().celebrity = 100;
  offer(ItemType::Ban, 3).purchaseButton->press();
  EXPECT_NE(notice()->description.find('3'), std::string::npos) << "the question names the pack's amount";
  EXPECT_NE(notice()->description.find(game::ShopElement::priceLabel(offer(ItemType::Ban, 3).info.price)),
            std::string::npos)
      << "and its price: " << notice()->description;
  // A brace left in the text would mean that a placeholder of the translation was not filled in.
  EXPECT_EQ(notice()->description.find('{'), std::string::npos);
  popup()._nCancel->press();
  offer(ItemType::Change, 1).purchaseButton->press();
  EXPECT_EQ(notice()->title, game::L("Popup_Buy_Switch_Title"));
  popup()._nCancel->press();
  offer(ItemType::Trim, 1).purchaseButton->press();
  EXPECT_EQ(notice()->title, game::L("Popup_Buy_Refresh_Title"));
  popup()._nConfirm->press();
  // The confirmed pack adds one to the starting 3, and the new count has to appear both on the
  // board behind the shop and in the shop's header.
  EXPECT_EQ(record().deleteGroupItemCount, 4);
  EXPECT_EQ(board().deleteGroupItemCountText->text, "4");
  EXPECT_EQ(shop()._trimCountText->text, "4");
}

TEST_F(CelebShopTest, OffersThePlayerCannotAffordLookItAndStillSayWhy) {
  openShop();
  shop()._tabItemShop->press();
  frames(1);
  game::ShopElement& cheap = offer(ItemType::Ban, 1);   // 12 of the 20 points
  game::ShopElement& dear = offer(ItemType::Ban, 3);    // 30
  // The dimming is applied to the image on the button's own object, so that is the colour to
  // compare.
  auto buttonColour = [](game::ShopElement& e) { return e.purchaseButton->object().getComponent<engine::Image>()->color; };
  EXPECT_TRUE(cheap.looksAffordable());
  EXPECT_FALSE(dear.looksAffordable());
  EXPECT_NE(buttonColour(dear), buttonColour(cheap)) << "the offer out of reach is dimmed";
  EXPECT_NE(dear.priceText->color, cheap.priceText->color);
  // The dimmed button must stay pressable: it is the press that tells the player why the offer is
  // out of reach.
  dear.purchaseButton->press();
  ASSERT_TRUE(notice());
  EXPECT_EQ(notice()->description, game::L("Popup_Shop_CoinNotEnough"));
  popup()._nConfirm->press();

  record().celebrity = 100;
  // The balance was changed in the record alone, without any call to the shop, so the offer has to
  // notice it by itself in the next frame.
  frames(1);
  EXPECT_TRUE(dear.looksAffordable());
  EXPECT_EQ(buttonColour(dear), buttonColour(cheap)) << "and looks like the others once it can be bought";
  EXPECT_EQ(dear.priceText->color, cheap.priceText->color);
}

TEST_F(CelebShopTest, PriceLabelsUseTheShortestDecimalForm) {
  // 10.9 has no exact float form; the nearest one is about 10.8999996. The label must give the
  // shortest text that stands for the value and must drop the decimal point for whole prices.
  const std::pair<float, const char*> cases[] = {{30, "30"}, {10.9f, "10.9"}, {0, "0"}, {12.5f, "12.5"}};
  for (auto [price, shown] : cases) EXPECT_EQ(game::ShopElement::priceLabel(price), shown) << price;
}

TEST_F(CelebShopTest, CountersAndTheBalanceStopAtTheLargest32BitValue) {
  record().celebrity = INT_MAX;
  // One below the limit plus a pack of three would overflow, so the count has to stop at INT_MAX.
  // The price of 0 leaves the balance at its limit for the video part.
  record().deleteBlockItemCount = INT_MAX - 1;
  openShop();
  game::PurchaseManager::instance->PurchaseItem({game::ShopElementType::Item, ItemType::Ban, 3, 0});
  popup()._nConfirm->press();
  EXPECT_EQ(record().deleteBlockItemCount, INT_MAX);

  // The video's points on a full balance: held at the limit, never wrapped below zero.
  ads().buttonAds->press();
  // The reward would add 20 to a balance that is already full.
  popup()._nConfirm->press();
  frames(1);
  EXPECT_EQ(record().celebrity, INT_MAX);
}

TEST_F(CelebShopTest, ANewPlayersVideoOfferIsFreeAndLocksForThirtyMinutesOfServerTime) {
  openShop();
  frames(1);
  EXPECT_TRUE(ads().buttonAds->interactable);
  EXPECT_FALSE(ads().remainTimeText->object().activeSelf());

  ads().buttonAds->press();
  ASSERT_TRUE(notice());
  EXPECT_NE(notice()->description.find("20"), std::string::npos);
  popup()._nConfirm->press();
  frames(1);  // the desktop has no network: the reward is granted at once
  // The 20 points of a new record plus the 20 of the reward.
  EXPECT_EQ(record().celebrity, 40);
  EXPECT_EQ(shop().celebrity->text, "40");
  EXPECT_EQ(board().celebPointText->text, "40");
  ASSERT_EQ(cloud->writes.size(), 1u);
  // The lock starts from the settable clock, written into the record as UTC text with
  // milliseconds. It is part of the online save, so the lock goes along with the points it belongs
  // to.
  EXPECT_EQ(cloud->last().lastShopAdsShowDatetime, "2026-12-25T00:00:00.000Z");

  // 61 frames are just over one second of play, enough for the offer to work out its remaining
  // time again.
  frames(61);
  EXPECT_FALSE(ads().buttonAds->interactable);
  EXPECT_TRUE(ads().remainTimeText->object().activeSelf());
  // The colour is stored as a float between 0 and 1, so the alpha of 50 out of 255 is compared
  // with a small tolerance.
  EXPECT_NEAR(ads().buttonAds->object().getComponent<engine::Image>()->color.a, 50.0f / 255.0f, 1e-6f);
  const std::string first = ads().remainTimeText->text;
  EXPECT_TRUE(first == "30:00" || first == "29:59") << first;
  // It looks waiting, not pressable: a dimmed face saying what it waits for beside the time.
  EXPECT_TRUE(ads().waitCaption->activeInHierarchy());
  EXPECT_FALSE(ads().watchCaption->activeInHierarchy());
  EXPECT_EQ(ads().buttonFace->color, ads().waitingFaceColour);

  // Milliseconds left and the text expected for them. Parts of a second are cut off and not
  // rounded: 1,500 ms show as 00:01.
  const std::pair<std::int64_t, const char*> left[] = {{65'000, "01:05"}, {1'500, "00:01"}, {600'000, "10:00"}};
  for (auto [ms, shown] : left) {
    // Sets the clock so that exactly ms remain of the lock.
    now = kChristmas + game::CelebShopAdsEvent::kLockMilliseconds - ms;
    frames(61);
    EXPECT_EQ(ads().remainTimeText->text, shown);
  }

  // The lock is kept in the record: it holds across a restart of the game.
  restart();
  openShop();
  frames(1);
  EXPECT_FALSE(ads().buttonAds->interactable);
  // The loop ended with ten minutes left and the clock has not moved since, so the restarted game
  // must come to the same time from the stored date alone.
  EXPECT_EQ(ads().remainTimeText->text, "10:00");

  // The boundary itself: with exactly zero milliseconds left the offer is already open.
  now = kChristmas + game::CelebShopAdsEvent::kLockMilliseconds;
  frames(61);
  EXPECT_TRUE(ads().buttonAds->interactable);
  EXPECT_FALSE(ads().remainTimeText->object().activeSelf());
  EXPECT_TRUE(ads().watchCaption->activeInHierarchy());
  EXPECT_FALSE(ads().waitCaption->activeInHierarchy());
  EXPECT_EQ(ads().buttonFace->color, ads().faceColour);
}

TEST_F(CelebShopTest, HidingTheShopStopsTheCheckAndShowingItStartsItAgain) {
  // Ten minutes before the clock's start, which leaves 20 of the 30 minutes.
  record().lastShopAdsShowDatetime = "2026-12-24T23:50:00.000Z";
  openShop();
  frames(1);
  EXPECT_EQ(ads().remainTimeText->text, "20:00");
  shop().CloseShop();
  // A minute of clock time and two seconds of frames pass while the shop is closed. A check still
  // running would have changed the text to 19:00.
  now += 60'000;
  frames(120);
  EXPECT_EQ(ads().remainTimeText->text, "20:00") << "no check while hidden";
  openShop();
  // openShop runs a single frame, so the new time cannot come from waiting for the next regular
  // check.
  EXPECT_EQ(ads().remainTimeText->text, "19:00") << "checked at once when shown";
}

// The same shop on a phone, where the reward depends on the scripted ad network and is not granted
// at once. The platform is switched after the base SetUp, so the scene itself has already started
// when it changes.
class CelebShopPhoneTest : public CelebShopTest {
 protected:
  void SetUp() override {
    CelebShopTest::SetUp();
    engine().platform().kind = engine::RuntimePlatform::Android;
  }
};

TEST_F(CelebShopPhoneTest, AVideoThatDoesNotRewardTakesThePointsBackAndKeepsTheOfferOpen) {
  // Two ways to end without a reward: the player closes a video that was ready, or no video is
  // ready in time. Each has its own notice text, but the record must end up the same.
  struct Case {
    const char* name;
    bool ready;
    bool closeEarly;
    const char* key;
  } cases[] = {
      {"closed early", true, true, "Popup_Ads_Cancel_Description"},
      {"none loaded within 3 s", false, false, "Popup_Ads_Fail_Description"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedAds& network = test::scriptAds();
    network.rewardReady = c.ready;
    cloud->writes.clear();
    openShop();
    frames(1);
    ads().buttonAds->press();
    popup()._nConfirm->press();
    // The points are added on confirm, 20 + 20 = 40, before it is known whether the video will
    // reward. Each path without a reward therefore has to take them back.
    EXPECT_EQ(record().celebrity, 40) << "credited before the video";
    if (c.closeEarly) {
      EXPECT_TRUE(network.showing);
      network.closeEarly();
    } else {
      ASSERT_TRUE(notice());
      EXPECT_EQ(notice()->type, game::PopupType::Waiting) << "the wait shows at once";
      // 170 frames are about 2.83 s, just short of the 3 s limit; the 20 frames added below make
      // about 3.17 s, just past it.
      frames(170);
      EXPECT_EQ(record().celebrity, 40) << "still waiting for a video";
      ASSERT_TRUE(notice());
      EXPECT_EQ(notice()->type, game::PopupType::Waiting);
      frames(20);
    }
    // The waiting popup must be gone by now, so the one popup left is the notice with the reason.
    EXPECT_EQ(popup().GetPopupCount(), 1) << "the wait ends with the answer";
    EXPECT_EQ(record().celebrity, 20);
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->description, game::L(c.key));
    EXPECT_FALSE(notice()->onCancel);
    popup()._nConfirm->press();
    // One online write per attempt, although the balance went up and came down again.
    EXPECT_EQ(cloud->writes.size(), 1u);
    frames(61);
    EXPECT_TRUE(ads().buttonAds->interactable) << "no lock without a reward";
    // The date stays at its minimum, so the next check finds no lock and the player can try again
    // at once.
    EXPECT_EQ(record().lastShopAdsShowDatetime, game::kMinimumDateText);
    shop().CloseShop();
    frames(1);
  }
}

TEST_F(CelebShopPhoneTest, AnItemBoughtOnPointsAVideoTakesBackIsRefusedOnConfirm) {
  test::ScriptedAds& network = test::scriptAds();
  openShop();
  ads().buttonAds->press();
  popup()._nConfirm->press();
  ASSERT_EQ(record().celebrity, 40);
  // The price of 30 lies between the real balance of 20 and the credited 40, so the question can
  // be asked only because of points that are about to be taken back.
  game::PurchaseManager::instance->PurchaseItem({game::ShopElementType::Item, ItemType::Ban, 1, 30});
  ASSERT_TRUE(notice());
  ASSERT_TRUE(notice()->onCancel) << "40 points are enough for the question";
  network.closeEarly();  // the cancel notice now stands over the question
  // This closes the notice on top and leaves the question standing below it.
  popup()._nConfirm->press();
  ASSERT_EQ(record().celebrity, 20);
  popup()._nConfirm->press();  // confirming the question with 20 points left
  // The balance is checked again when the question is confirmed. Relying on the check made when it
  // was asked would sell the item and bring the balance to 20 - 30 = -10.
  EXPECT_EQ(record().celebrity, 20);
  EXPECT_EQ(record().deleteBlockItemCount, 3);
  ASSERT_TRUE(notice());
  EXPECT_EQ(notice()->description, game::L("Popup_Shop_CoinNotEnough"));
  popup()._nConfirm->press();
  EXPECT_EQ(popup().GetPopupCount(), 0);
}

TEST_F(CelebShopPhoneTest, AWatchedVideoRewardsOnceAndReloads) {
  test::ScriptedAds& network = test::scriptAds();
  openShop();
  ads().buttonAds->press();
  popup()._nConfirm->press();
  EXPECT_TRUE(cloud->writes.empty()) << "nothing is saved before the video ends";
  // Counted before the video ends, so the later comparison proves that another video was requested
  // after the reward.
  const int loads = network.rewardLoads;
  network.watchToTheEnd();
  // Still 40 and not 60: the credit given on confirm is the reward, and watching to the end must
  // not add it a second time.
  EXPECT_EQ(record().celebrity, 40);
  EXPECT_EQ(cloud->writes.size(), 1u);
  EXPECT_GT(network.rewardLoads, loads);
  EXPECT_EQ(popup().GetPopupCount(), 0);
}

TEST_F(CelebShopTest, CostumeCardsShowOwnershipAndTheCostumeInUse) {
  openShop();
  shop()._tabCostumShop->press();
  ASSERT_EQ(shop().costums.size(), 9u);
  game::CostumCardItem& first = *shop().costums[0];
  EXPECT_EQ(shop().costumDatas[0].price, 0);
  EXPECT_TRUE(first.adoptedText->object().activeSelf()) << "the starting outfit is in use";
  EXPECT_TRUE(first.check->activeSelf());
  EXPECT_FALSE(first.buyButton->object().activeSelf());
  EXPECT_TRUE(first.rawImage->object().activeSelf()) << "the card in use shows the live picture";
  EXPECT_FALSE(first.prevImage->object().activeSelf());
  // A new record owns the first costume and no other, so the remaining eight cards show a price
  // and a still preview.
  for (int i = 1; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buyLabel(i), std::to_string(shop().costumDatas[i].price));
    EXPECT_TRUE(shop().costums[i]->buyButton->object().activeSelf());
    EXPECT_TRUE(shop().costums[i]->prevImage->object().activeSelf());
  }

  // Tapping a card makes it the active one: its live picture, the others' previews.
  shop().costums[4]->cardButton->press();
  EXPECT_TRUE(shop().costums[4]->rawImage->object().activeSelf());
  EXPECT_FALSE(first.rawImage->object().activeSelf());
  EXPECT_TRUE(first.prevImage->object().activeSelf());
}

TEST_F(CelebShopTest, TheCostumePageShowsTheModelViewWheneverItShowsAndOnlyThen) {
  // The shop holds the view through a base type; the cast reaches active(), which the checks need.
  auto& view = static_cast<game::RenderManager&>(*shop().renderManager);
  openShop();
  shop()._tabCostumShop->press();
  EXPECT_TRUE(view.active());
  // Closed straight from the costume page, without going through another tab that would have
  // turned the view off.
  shop().CloseShop();
  EXPECT_FALSE(view.active()) << "a shop closed on its costume page leaves no view rendering";
  // The dance panel uses the same view, so opening and closing it here shows that the two panels
  // do not leave it on or off for each other.
  board().danceSetButton->press();
  frames(1);
  EXPECT_TRUE(view.active());
  board().danceSet->getComponent<game::LCDanceSet>()->CloseDanceShop();
  frames(1);
  EXPECT_FALSE(view.active());
  openShop();
  EXPECT_EQ(shop().page(), LCShop::Page::Costum);
  EXPECT_TRUE(view.active()) << "the costume page shows again with its view on";
  shop()._tabItemShop->press();
  EXPECT_FALSE(view.active());
}

// The live view on the chosen dance card wears that card's dancer, so no card's picture turns into
// another's as the choice moves; the costume page dresses the view in the costume again.
TEST_F(CelebShopTest, TheModelViewWearsTheChosenCardsDancerAndTheCostumePageItsCostume) {
  auto& view = static_cast<game::RenderManager&>(*shop().renderManager);
  const auto& colours = game::GameSetting::instance->colors;
  // Marks six dance sets as owned, so that the test can choose and adopt cards without buying them
  // first.
  record().myDances.assign(6, true);
  board().danceSetButton->press();
  frames(1);
  auto& panel = *board().danceSet->getComponent<game::LCDanceSet>();
  // Finds a card by its set number and not by its place in the list. A missing card fails the
  // test, and the first one is returned because the lambda must give back a reference.
  auto card = [&](int id) -> game::DanceSetCardItem& {
    for (auto& c : panel.items) {
      if (c->danceSetId == id) return *c;
    }
    ADD_FAILURE() << "no card " << id;
    return *panel.items.front();
  };
  // Mesh and colour are both compared, since sets could share one of them and differ in the other.
  auto expectWears = [&](int set, const char* step) {
    const game::DancerLook look = game::danceSetCardLook(colours, set);
    EXPECT_EQ(view._maleRenderer->mesh, look.mesh) << step;
    EXPECT_EQ(view._maleRenderer->material.color, look.colour) << step;
  };
  expectWears(record().currentDance, "the set in use, on opening");
  card(2).button->press();
  expectWears(2, "a card chosen");
  card(4).adoptButton->press();
  expectWears(4, "a set adopted");
  EXPECT_TRUE(card(4).rawImage->object().activeSelf());
  EXPECT_FALSE(card(2).rawImage->object().activeSelf()) << "the card left shows its own picture";
  panel.CloseDanceShop();
  frames(1);

  openShop();
  shop()._tabCostumShop->press();
  // Closing the dance panel left the view dressed as dance set 4. The costume page has to put the
  // mesh and the colour of the worn costume back when it opens.
  EXPECT_EQ(view._maleRenderer->mesh, game::costumMeshName(LCShop::costumInUse(record(), static_cast<int>(shop().costums.size()))));
  EXPECT_EQ(view._maleRenderer->material.color, view.costumColour);
}

TEST_F(CelebShopTest, BuyingACostumeOwnsItAtOnceSavesOnlineAndNeverChargesTwice) {
  // Enough for costume 1 but, after paying for it, not for costume 8, so one balance serves both
  // the purchase and the refusal.
  record().celebrity = 100;
  openShop();
  shop()._tabCostumShop->press();
  const game::CostumData street = shop().costumDatas[1];  // a copy: the shop is rebuilt by the restart
  game::CostumCardItem& card = *shop().costums[1];
  card.buyButton->press();
  ASSERT_TRUE(notice());
  EXPECT_EQ(notice()->title, game::L("Costume_Buy_Title"));
  EXPECT_EQ(notice()->description, street.title + "\n " + game::L("Costume_Buy_Question"));
  popup()._nConfirm->press();
  EXPECT_EQ(record().celebrity, 100 - street.price);
  ASSERT_GT(record().myCostumes.size(), 1u);
  EXPECT_TRUE(record().myCostumes[1]);
  // The label turns from the price into the title without a restart or a change of page.
  EXPECT_EQ(buyLabel(1), street.title) << "the card is owned at once";
  ASSERT_EQ(cloud->writes.size(), 1u);
  EXPECT_TRUE(cloud->last().myCostumes[1]);
  EXPECT_EQ(shop().celebrity->text, std::to_string(100 - street.price));

  // The same button has two uses: it buys a costume that is not owned and puts on one that is. The
  // second press must therefore open no question and take no points.
  card.buyButton->press();  // now it selects
  EXPECT_EQ(popup().GetPopupCount(), 0);
  EXPECT_EQ(record().celebrity, 100 - street.price);
  EXPECT_TRUE(card.check->activeSelf());
  EXPECT_EQ(record().currentCostum, 1) << "the costume is worn";
  // Calls the purchase directly, past the button, to show that the purchase itself refuses an
  // owned costume.
  shop().BuyCostum(1);
  EXPECT_EQ(popup().GetPopupCount(), 0) << "an owned costume is not sold again";

  shop().costums[8]->buyButton->press();
  EXPECT_EQ(notice()->title, game::L("Costume_Notice_Title"));
  EXPECT_EQ(notice()->description, game::L("Costume_Short_Of_Celeb"));
  EXPECT_FALSE(notice()->onCancel);
  popup()._nConfirm->press();
  // The list of flags covers at least the nine cards after a purchase, so index 8 can be read
  // here.
  EXPECT_FALSE(record().myCostumes[8]);
  EXPECT_EQ(popup().GetPopupCount(), 0);

  restart();
  EXPECT_TRUE(record().myCostumes[1]);
  // The points and the costume have to come back together; one without the other would mean a
  // costume for nothing or a payment for nothing.
  EXPECT_EQ(record().celebrity, 100 - street.price);
  EXPECT_EQ(record().currentCostum, 1) << "the costume worn is kept across a restart";
  openShop();
  shop()._tabCostumShop->press();
  EXPECT_TRUE(shop().costums[1]->check->activeSelf()) << "and shown in use";
  EXPECT_FALSE(shop().costums[0]->check->activeSelf());
}

TEST_F(CelebShopTest, RecordsFromOtherBuildsAreReadOnTheCostumeList) {
  // The stored flags may be fewer or more than the nine costumes, and the costume in use may be a
  // number outside the list. Such a number, like 42 or -3, is shown as costume 0.
  struct Case {
    const char* name;
    std::vector<bool> flags;
    int current;
    int inUse;
  } cases[] = {
      {"three flags", {true, false, true}, 2, 2},
      {"twelve flags", {true, false, false, false, false, false, false, false, false, true, true, false}, 0, 0},
      {"costume in use beyond the list", {true, true}, 42, 0},
      {"a negative costume in use", {true}, -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a newly built shop, and the record is altered before the shop opens,
    // so the cards are filled from the altered flags.
    restart();
    record().myCostumes = c.flags;
    record().currentCostum = c.current;
    record().celebrity = 1000;
    openShop();
    shop()._tabCostumShop->press();
    for (int i = 0; i < 9; ++i) {
      // A flag missing from a short list counts as not owned: with three flags, cards 3 to 8 show
      // their price.
      const bool owned = i < static_cast<int>(c.flags.size()) && c.flags[i];
      EXPECT_EQ(buyLabel(i), owned ? shop().costumDatas[i].title : std::to_string(shop().costumDatas[i].price)) << i;
      EXPECT_EQ(shop().costums[i]->adoptedText->object().activeSelf(), i == c.inUse) << i;
    }
    // Costume 5 is not owned in any of the cases, and 1000 points are enough for it, so the
    // purchase goes through each time.
    shop().BuyCostum(5);
    popup()._nConfirm->press();
    // Buying widens a short list to the nine costumes but must not cut a longer one: three flags
    // become at least nine, twelve stay at least twelve.
    ASSERT_GE(record().myCostumes.size(), std::max<size_t>(9, c.flags.size()));
    EXPECT_TRUE(record().myCostumes[5]);
    // Flags past the ninth belong to costumes this list does not know. With twelve flags, entries
    // 9 to 11 must still read true, true, false, or a purchase here would take away costumes owned
    // elsewhere.
    for (size_t i = 9; i < c.flags.size(); ++i) EXPECT_EQ(record().myCostumes[i], c.flags[i]) << "extra flag " << i;
  }
}

}  // namespace
