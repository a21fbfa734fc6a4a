// Fever time and the full-screen advertisement cadence, played headless on the board scene with a
// game clock that follows the frames, scripted random draws and a scripted advertisement network
// on the phone's path.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Components.h"
#include "game/services/AdsManager.h"
#include "game/services/FakeAdNetwork.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/shops/CelebShopAdsEvent.h"
#include "game/shops/LCShop.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"
#include "support/BoardSceneFixture.h"
#include "support/CountingCloud.h"
#include "support/ScriptedAdNetwork.h"

namespace {

// Milliseconds since the Unix epoch. It is the instant the game clock reads at game time zero, so
// one second of frames moves the clock on by 1000.
constexpr std::int64_t kChristmas = 1798156800000;  // 2026-12-25T00:00:00Z

class FeverTimeTest : public test::BoardSceneFixture {
 protected:
  void SetUp() override {
    test::signIn(*findings);
    // The countdown's English texts are what these tests read.
    game::MetropolisOptions english;
    english.edtorLanguage = game::DeviceLanguage::English;
    startScene(english);
    cloud = std::make_shared<test::CountingCloud>();
    game::FireBaseHelper::instance()->setDatabase(cloud);
    // The game clock follows game time, plus whatever absence a test adds.
    game::GlobalTimeServerManager::instance()->setDeviceClock(
        [this] { return kChristmas + absentMs + static_cast<std::int64_t>(engine().time().time() * 1000.0 + 0.5); });
    game::AdsManager::instance()->useNetwork(network, engine::RuntimePlatform::Android);
    board().fever().feverDraw = [this](int min, int max) {
      draws.push_back({min, max});
      auto it = answers.find({min, max});
      return it == answers.end() ? min : it->second;
    };
    frames(1);
  }

  game::Popup& popup() { return *game::Popup::instance; }
  game::FeverTime::FeverClock& clock() { return board().fever().clock(); }
  std::string timeText() { return board().fever().feaverTimeText->text; }
  int litFX() { return board().fever().feaverObject->getComponent<engine::Animator>()->getInteger("LitFX bool"); }
  bool handShown() { return board().fever().feaverHandObject->activeSelf(); }
  bool buttonPressable() {
    const engine::Button& b = *board().fever().feaverButton;
    return b.isActiveAndEnabled() && b.interactable;
  }
  // Steps frames until fever is on (at most two minutes).
  void untilFever() {
    for (int i = 0; i < 2 * 60 * 60 && !clock().isFeaver; ++i) frames(1);
    ASSERT_TRUE(clock().isFeaver);
  }
  // Presses the fever button and confirms the offer.
  void watchOffer() {
    ASSERT_TRUE(board().fever().feaverButton->press());
    ASSERT_NE(popup().top(), nullptr);
    ASSERT_EQ(popup().top()->type, game::PopupType::Feaver);
    popup()._fConfirm->press();
    frames(1);
  }
  void expectNotice(const char* descriptionKey) {
    const game::PopupItem* top = popup().top();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->type, game::PopupType::Notice);
    EXPECT_EQ(top->title, game::L("Popup_Notice_Title"));
    EXPECT_EQ(top->description, game::L(descriptionKey));
    EXPECT_FALSE(top->onCancel) << "a notice with only a confirm button";
  }

  std::shared_ptr<test::CountingCloud> cloud;
  // Created with the fixture and not in SetUp, so that a test can put a new network here before it
  // runs SetUp again.
  std::shared_ptr<test::ScriptedAdNetwork> network = std::make_shared<test::ScriptedAdNetwork>();
  // Added to the game clock without stepping a frame, which is how a test makes time pass while
  // the game is not running.
  std::int64_t absentMs = 0;
  std::vector<std::pair<int, int>> draws;
  std::map<std::pair<int, int>, int> answers;
};

TEST_F(FeverTimeTest, TheFirstFeverComesAfterAMinuteAndLastsHalfAMinute) {
  answers[{3, 6}] = 4;
  EXPECT_EQ(litFX(), 0);
  EXPECT_FALSE(handShown());
  EXPECT_FALSE(buttonPressable());
  // Every text the countdown shows, in order, over the first two windows' worth of time.
  std::vector<std::string> shown;
  struct Look {
    bool lit, hand, pressable;
  };
  std::vector<Look> looks;
  for (int i = 0; i < 100 * 60 && (shown.empty() || shown.back() != "Remain Time : 238sec"); ++i) {
    frames(1);
    // (Blank until the routine's first tick, a second after the start.)
    if (!timeText().empty() && (shown.empty() || shown.back() != timeText())) {
      shown.push_back(timeText());
      looks.push_back({litFX() == 1, handShown(), buttonPressable()});
    }
  }
  std::vector<std::string> expected;
  for (int s = 60; s >= 0; --s) expected.push_back("Remain Time : " + std::to_string(s) + "sec");
  for (int s = 29; s >= 0; --s) expected.push_back("Fever Time : " + std::to_string(s) + " s");
  // The next period is drawn from 3 to 6 minutes.
  expected.push_back("Remain Time : 239sec");
  expected.push_back("Remain Time : 238sec");
  EXPECT_EQ(shown, expected);
  ASSERT_EQ(looks.size(), expected.size());
  // Fever switches on in the tick that shows "Remain Time : 0sec" and off in the tick that shows
  // "Fever Time : 0 s".
  for (size_t i = 0; i < looks.size(); ++i) {
    const bool fever = i >= 60 && i < 90;
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(looks[i].lit, fever);
    EXPECT_EQ(looks[i].hand, fever);
    EXPECT_EQ(looks[i].pressable, fever);
  }
  EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{3, 6}}));
}

TEST_F(FeverTimeTest, AfterALongAbsenceFeverGoesOnAndStraightOffAgain) {
  answers[{3, 6}] = 6;
  frames(61);  // the first tick: the period starts
  ASSERT_EQ(timeText(), "Remain Time : 60sec");
  absentMs = 20 * 60 * 1000;  // twenty minutes in the background
  // One tick's worth of frames. The 1200 seconds of absence exceed the remaining countdown and the
  // 30 seconds of fever together, so this single tick has to pass both ends.
  frames(60);
  EXPECT_FALSE(clock().isFeaver);
  EXPECT_EQ(litFX(), 0);
  EXPECT_FALSE(handShown());
  EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{3, 6}})) << "a new period began";
  frames(60);
  // The drawn 6 minutes are 360 seconds, less one tick. The rest of the absence is not taken off
  // the new period.
  EXPECT_EQ(timeText(), "Remain Time : 359sec");
}

TEST_F(FeverTimeTest, TheFeverButtonDoesNothingOutOfFeverOrInTheSelectionView) {
  frames(61);
  board().fever().feaverButton->onClick.invoke();  // even a press that reached it
  EXPECT_EQ(popup().GetPopupCount(), 0);
  untilFever();
  ASSERT_TRUE(board().items().deleteBlockButton->press());
  ASSERT_TRUE(board().items().isSelectionMode);
  EXPECT_TRUE(board().fever().feaverButton->press());
  EXPECT_EQ(popup().GetPopupCount(), 0) << "no offer over the selection view";
  EXPECT_TRUE(clock().isFeaver);
}

TEST_F(FeverTimeTest, CancellingTheOfferKeepsFeverOn) {
  untilFever();
  ASSERT_TRUE(board().fever().feaverButton->press());
  popup()._fCancel->press();
  EXPECT_EQ(popup().GetPopupCount(), 0);
  EXPECT_TRUE(clock().isFeaver);
  EXPECT_TRUE(network->rewarded.shows == 0);
}

TEST_F(FeverTimeTest, TheVideosThreeOutcomes) {
  enum class Ending { watched, closedEarly, noVideo };
  struct Case {
    const char* name;
    Ending ending;
    int itemDraw;      // 2 Ban, 1 Trim, 0 Change
    int countBefore;   // of the item the draw names
    int countAfter;
    bool feverAfter;
    const char* noticeKey;  // nullptr: the item reward popup instead
  } cases[] = {
      {"watched: a Ban", Ending::watched, 2, 3, 4, false, nullptr},
      {"watched: a Trim", Ending::watched, 1, 0, 1, false, nullptr},
      {"watched: a Change", Ending::watched, 0, 7, 8, false, nullptr},
      {"watched at the counter's limit", Ending::watched, 2, INT_MAX, INT_MAX, false, nullptr},
      {"closed early", Ending::closedEarly, 2, 3, 3, false, "Popup_Ads_Cancel_Description"},
      {"no video to show", Ending::noVideo, 2, 3, 3, true, "Popup_Ads_Fail_Description"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a scene of its own. The network and answers must be in place before SetUp,
    // which hands the network to the advertisement manager and steps a frame.
    stopScene();
    network = std::make_shared<test::ScriptedAdNetwork>();
    draws.clear();
    // {5, 10} is the range for the period after a video, unlike the {3, 6} used when fever runs
    // out by itself. {0, 2} picks the rewarded item.
    answers = {{{5, 10}, 7}, {{0, 2}, c.itemDraw}};
    SetUp();
    // Bound after SetUp so that it refers to this case's board. It is a reference, so the later
    // comparison reads the count as the game left it.
    int& count = c.itemDraw == 2 ? board().userData.deleteBlockItemCount
                 : c.itemDraw == 1 ? board().userData.deleteGroupItemCount
                                   : board().userData.changeBlockItemCount;
    count = c.countBefore;
    untilFever();
    // With the load left unfinished, the offer finds no video ready and the request has to run
    // into its time limit.
    if (c.ending != Ending::noVideo) network->rewarded.finishLoad();
    // Both counts are taken after fever has begun and just before the offer, so growth beyond them
    // comes from the video and its reward.
    const size_t loadsBefore = network->rewarded.loadUnits.size();
    const size_t savesBefore = cloud->writes.size();
    watchOffer();
    switch (c.ending) {
      case Ending::watched:
        ASSERT_EQ(network->rewarded.shows, 1);
        network->rewarded.open();
        // The reward arrives before the close. Leaving out this one call is all that separates a
        // video closed early from a watched one.
        network->rewarded.reward(1, "Reward");
        network->rewarded.close();
        break;
      case Ending::closedEarly:
        ASSERT_EQ(network->rewarded.shows, 1);
        network->rewarded.open();
        network->rewarded.close();
        break;
      case Ending::noVideo:
        frames(4 * 60);  // the request gives up after 3 s
        break;
    }
    frames(1);
    // At INT_MAX the count has to stay where it is, since adding one would overflow the int.
    EXPECT_EQ(count, c.countAfter);
    EXPECT_EQ(clock().isFeaver, c.feverAfter);
    EXPECT_EQ(litFX(), c.feverAfter ? 1 : 0);
    EXPECT_EQ(handShown(), c.feverAfter);
    EXPECT_GT(network->rewarded.loadUnits.size(), loadsBefore) << "rewarded videos are loaded again";
    if (c.noticeKey) {
      expectNotice(c.noticeKey);
      EXPECT_FALSE(board().getItemPopup->activeSelf());
    } else {
      EXPECT_EQ(popup().GetPopupCount(), 0);
      EXPECT_TRUE(board().getItemPopup->activeSelf());
      const char* icon = c.itemDraw == 2 ? "Pictures/ItemBan" : c.itemDraw == 1 ? "Pictures/ItemTrim" : "Pictures/ItemChange";
      EXPECT_EQ(board().getItemImage->getComponent<engine::Image>()->sprite, icon);
      // Fatal, because last() below needs a write to look at.
      ASSERT_GT(cloud->writes.size(), savesBefore) << "the reward is saved with the cloud copy";
      EXPECT_EQ(cloud->last().deleteBlockItemCount, board().userData.deleteBlockItemCount);
      EXPECT_EQ(cloud->last().deleteGroupItemCount, board().userData.deleteGroupItemCount);
      EXPECT_EQ(cloud->last().changeBlockItemCount, board().userData.changeBlockItemCount);
    }
    if (c.feverAfter) {
      // The window keeps running and the button offers another video.
      popup().top()->onConfirm(popup().top()->handle(), {});
      network->rewarded.finishLoad();
      watchOffer();
      // The first attempt showed nothing, so the count is 1 and not 2 after the second offer.
      EXPECT_EQ(network->rewarded.shows, 1);
    } else {
      // Watched or closed, the next period lasts the drawn 7 minutes.
      EXPECT_EQ(draws.front(), (std::pair<int, int>{5, 10}));
      frames(60);
      // 7 minutes are 420 seconds. The prefix matches 410 to 419, which allows for the frames
      // spent since the video closed.
      EXPECT_EQ(timeText().rfind("Remain Time : 41", 0), 0u) << timeText();
    }
  }
}

TEST_F(FeverTimeTest, AFullScreenAdvertisementAtTheFirstNewGameOfARunThenEverySecond) {
  // Both starting days must give the same pattern, which shows that the cadence counts new games
  // in this run and does not hang on it being day 1.
  for (int firstDay : {1, 5}) {
    SCOPED_TRACE("day " + std::to_string(firstDay));
    stopScene();
    network = std::make_shared<test::ScriptedAdNetwork>();
    SetUp();
    board().userData.day = firstDay;
    std::vector<int> shown;
    for (int game = 0; game < 6; ++game) {
      // An advertisement is made ready before each game, so a game without one is due to the
      // cadence and not to a missing load.
      network->interstitialLoaded();
      // The count belongs to the current advertisement object, and a closed one is replaced by
      // another that starts its own count. The difference within one game is therefore what gets
      // recorded.
      const int before = network->interstitials.back()->shows;
      board().tryAgain();
      frames(1);
      const int now = network->interstitials.back()->shows;
      shown.push_back(now - before);
      if (now > before) {
        network->interstitialClosed();
        frames(1);  // the next one is made
      }
      EXPECT_EQ(board().userData.day, firstDay + game + 1);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0, 1, 0}));
  }
}

// Played through on the drawn stand-in network, as with --fake-ads watch: the board holds still
// under the video, the reward comes when it has played to the end, and the board moves again.
TEST_F(FeverTimeTest, TheStandInNetworkPlaysTheVideoOverAStillBoard) {
  std::shared_ptr<game::FakeAdNetwork> fake = game::installFakeAds(game::FakeAdsMode::watch, game::MetroGame::holdStillUnderFullScreenAds());
  game::AdsManager::instance()->initialize();
  answers[{0, 2}] = 1;
  const int trims = board().userData.deleteGroupItemCount;
  untilFever();
  watchOffer();
  ASSERT_TRUE(fake->videoShowing());
  EXPECT_TRUE(board().lockSlideInput()) << "no swipe reaches the board under the video";
  frames(static_cast<int>(game::FakeAdNetwork::kVideoSeconds * 60) + 2);
  EXPECT_EQ(board().userData.deleteGroupItemCount, trims + 1);
  ASSERT_NE(fake->closeButton(), nullptr);
  fake->closeButton()->press();
  frames(10);
  EXPECT_FALSE(fake->videoShowing());
  EXPECT_FALSE(board().lockSlideInput());
  EXPECT_FALSE(clock().isFeaver);
  EXPECT_TRUE(board().getItemPopup->activeSelf());
}

// The shop's video runs on the same stand-in network: watched, its points stay; closed early, they
// are taken back with the cancel notice.
TEST_F(FeverTimeTest, TheShopVideoPlaysOnTheStandInNetworkToo) {
  struct Case {
    const char* name;
    bool watched;
    int gained;
  } cases[] = {{"watched", true, 20}, {"closed early", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stopScene();
    absentMs += 31 * 60 * 1000;  // past the offer's half-hour lock of the case before
    SetUp();
    std::shared_ptr<game::FakeAdNetwork> fake = game::installFakeAds(game::FakeAdsMode::watch, game::MetroGame::holdStillUnderFullScreenAds());
    game::AdsManager::instance()->initialize();
    frames(2);
    const int before = board().userData.celebrity;
    ASSERT_TRUE(board().shopButton->press());
    frames(1);
    auto* offer = board().GetShopComponent()->coinShopPanel->getComponentInChildren<game::CelebShopAdsEvent>(true);
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->buttonAds->press());
    popup()._nConfirm->press();
    frames(1);
    ASSERT_TRUE(fake->videoShowing());
    frames(c.watched ? static_cast<int>(game::FakeAdNetwork::kVideoSeconds * 60) + 2 : 60);
    fake->closeButton()->press();
    frames(1);
    EXPECT_EQ(board().userData.celebrity, before + c.gained);
    if (!c.watched) expectNotice("Popup_Ads_Cancel_Description");
  }
}

}  // namespace
