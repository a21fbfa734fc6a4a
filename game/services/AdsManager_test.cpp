/*
 * Drives the ad manager through a scripted network whose loads, openings, rewards and closings
 * happen when a test triggers them. The fixture starts on Android, hands the manager that network
 * and counts which of a request's three actions run. Time passes through engine frames, so
 * timeouts and retry pauses are checked by running frames up to just before a limit and then just
 * past it. Tests call initialize() before the script answers, because on the phones that call
 * starts the loads to be completed or failed.
 */
#include "game/services/AdsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/ScriptedAdNetwork.h"

namespace game {
namespace {

class AdsManagerTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the network and the counters and destroyed after them.
  engine::Engine engine;
  std::shared_ptr<test::ScriptedAdNetwork> network = std::make_shared<test::ScriptedAdNetwork>();
  int successes = 0, failures = 0, cancels = 0;

  AdsManager& ads() { return *AdsManager::instance(); }
  test::ScriptedRewardedVideo& video() { return network->rewarded; }
  // Builds a new module over whatever `network` points to now; a test that swaps `network` must
  // call this again before the manager uses the new one.
  void onPlatform(engine::RuntimePlatform kind) {
    engine.platform().kind = kind;
    ads().useNetwork(network);
  }
  void SetUp() override { onPlatform(engine::RuntimePlatform::Android); }
  void requestVideo() {
    ads().requestRewardVideoTarget(
        AdsType::Admob, [this] { ++successes; }, [this] { ++failures; }, [this] { ++cancels; });
  }
  // Runs whole frames of 1/60 s. The added half rounds to the nearest count, so 2.9 s gives 174
  // frames even if the product comes out just below 174.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.runFrame(1.0 / 60);
  }
};

TEST_F(AdsManagerTest, EachPlatformStartsTheNetworkWithItsOwnIdentifiers) {
  struct Case {
    engine::RuntimePlatform kind;
    const char* app;
    bool pause;
    const char* banner;
    const char* interstitial;
    const char* rewarded;
  } cases[] = {
      {engine::RuntimePlatform::Android, "dancetiles-android-app", false, "dancetiles-android-banner",
       "dancetiles-android-interstitial", "dancetiles-android-reward-video"},
      {engine::RuntimePlatform::IPhonePlayer, "dancetiles-ios-app", true, "dancetiles-ios-banner",
       "dancetiles-ios-interstitial", "dancetiles-ios-reward-video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app);
    // A fresh network for each platform, or the lists would still hold the Android pass's calls
    // and the counts of one would not hold.
    network = std::make_shared<test::ScriptedAdNetwork>();
    onPlatform(c.kind);
    ads().initialize();
    EXPECT_EQ(network->initializedWith, std::vector<std::string>{c.app});
    EXPECT_EQ(network->pauseInBackground, c.pause);
    ASSERT_EQ(network->banners.size(), 1u);
    EXPECT_EQ(network->banners[0]->unitId, c.banner);
    EXPECT_EQ(network->banners[0]->loads, 1);
    ASSERT_EQ(network->interstitials.size(), 1u);
    EXPECT_EQ(network->interstitials[0]->unitId, c.interstitial);
    EXPECT_EQ(network->interstitials[0]->loads, 1);
    EXPECT_EQ(video().loadUnits, std::vector<std::string>{c.rewarded});
  }
}

TEST_F(AdsManagerTest, TheDesktopAsksNothingOfTheNetworkAndGrantsRewardsAtOnce) {
  onPlatform(engine::RuntimePlatform::Desktop);
  ads().initialize();
  EXPECT_TRUE(network->initializedWith.empty());
  EXPECT_TRUE(network->banners.empty());
  EXPECT_TRUE(network->interstitials.empty());
  EXPECT_TRUE(video().loadUnits.empty());
  requestVideo();
  EXPECT_EQ(successes, 1);
  ads().requestInterstitialAny();
  // Four seconds outlast the 3 s timeout, so a request still waiting for an interstitial would
  // have ended by now.
  seconds(4);
  EXPECT_TRUE(network->interstitials.empty());
  EXPECT_EQ(failures + cancels, 0);
}

TEST_F(AdsManagerTest, RewardedVideoOutcomes) {
  struct Case {
    const char* name;
    bool rewardBeforeClose;
    int success, cancel;
  } cases[] = {
      {"watched to the end", true, 1, 0},
      {"closed early", false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    successes = failures = cancels = 0;
    ads().initialize();
    video().finishLoad();
    // The network is kept for both cases and its list of loads keeps growing, so the check at the
    // end compares against this count instead of a fixed number.
    const size_t loadsBefore = video().loadUnits.size();
    requestVideo();
    EXPECT_EQ(video().shows, 1) << "shown in the same frame";
    video().open();
    engine.runFrame();
    EXPECT_EQ(successes, 0) << "nothing before the network reports";
    if (c.rewardBeforeClose) video().reward(10, "coins");
    // Without an earlier reward the close itself settles the request, as a cancel and not as a
    // failure.
    video().close();
    EXPECT_EQ(successes, c.success);
    EXPECT_EQ(cancels, c.cancel);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(video().loadUnits.size(), loadsBefore + 1) << "the next video is loaded at once";
    // The second case uses the same scripted video, and its check for a single show needs the
    // count back at zero.
    video().shows = 0;
  }
}

TEST_F(AdsManagerTest, NoVideoWithinThreeSecondsFailsAndALateLoadShowsNothing) {
  ads().initialize();
  requestVideo();
  // 174 frames, short of the 180 that make up 3 s; the 12 that follow bring the total to 186 and
  // cross the limit.
  seconds(2.9);
  EXPECT_EQ(failures, 0);
  seconds(0.2);
  EXPECT_EQ(failures, 1);
  video().finishLoad();
  seconds(1);
  EXPECT_EQ(video().shows, 0);
  EXPECT_EQ(successes + cancels, 0);
}

TEST_F(AdsManagerTest, ASecondRequestReplacesTheFirstOnesActions) {
  ads().initialize();
  video().finishLoad();
  int first = 0;
  // Success and cancel share one counter, so a call to either replaced action would be seen. The
  // failure action is left empty, which a request allows.
  ads().requestRewardVideoTarget(AdsType::Admob, [&] { ++first; }, nullptr, [&] { ++first; });
  requestVideo();
  video().open();
  video().reward(1, "coins");
  video().close();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(successes, 1);
}

TEST_F(AdsManagerTest, TheRewardIsLoggedWithItsAmountAndType) {
  engine::LogCapture log;
  ads().initialize();
  video().finishLoad();
  requestVideo();
  video().open();
  // No close follows, so both log lines have to come from the reward itself.
  video().reward(2.5, "gems");
  EXPECT_TRUE(log.contains("Admob: HandleRewardBasedVideoRewarded event received for 2.5 gems"));
  EXPECT_TRUE(log.contains("Admob: The ad was finished completely."));
}

TEST_F(AdsManagerTest, BannerVisibilityFollowsTheFlagOnTheNextFrame) {
  ads().initialize();
  engine.runFrame();
  auto& banner = *network->banners.back();
  ads().requestBannerShowTarget(AdsType::Admob);
  EXPECT_TRUE(ads().isBannerShowAny());
  // The request has changed only the flag so far; the banner catches up during the next frame.
  EXPECT_FALSE(banner.visible);
  engine.runFrame();
  EXPECT_TRUE(banner.visible);
  ads().requestBannerHideAll();
  engine.runFrame();
  EXPECT_FALSE(banner.visible);
  EXPECT_FALSE(ads().isBannerShowAny());
}

TEST_F(AdsManagerTest, StartingAgainDestroysTheBannerAlreadyOnScreen) {
  ads().initialize();
  ads().requestBannerShowTarget(AdsType::Admob);
  engine.runFrame();
  ASSERT_TRUE(network->banners[0]->visible);
  ads().initialize();
  // The scripted network still lists a destroyed banner, so index 0 is the old one and index 1 the
  // one made by the second start.
  ASSERT_EQ(network->banners.size(), 2u);
  EXPECT_TRUE(network->banners[0]->destroyed);
  EXPECT_FALSE(network->banners[0]->visible);
  EXPECT_FALSE(network->banners[1]->destroyed);
  EXPECT_FALSE(ads().isBannerShowAny()) << "a fresh start hides the banner";
}

TEST_F(AdsManagerTest, InterstitialsShowWhenLoadedAndTheNextOneLoadsAfterClosing) {
  ads().initialize();
  ads().requestInterstitialAny();
  // Lets the first request run out its 3 s. If it were still waiting, the load below could be
  // shown on its behalf and the count of one would not prove that the second request works.
  seconds(3.5);
  EXPECT_EQ(network->interstitials.back()->shows, 0) << "none loaded: nothing shown, nothing reported";

  network->interstitialLoaded();
  ads().requestInterstitialAny();
  EXPECT_EQ(network->interstitials.back()->shows, 1);
  network->interstitialClosed();
  engine.runFrame();
  // The next interstitial is a new object, not a second load of the closed one, so the list grows
  // to two.
  ASSERT_EQ(network->interstitials.size(), 2u);
  EXPECT_TRUE(network->interstitials[0]->destroyed);
  EXPECT_EQ(network->interstitials[1]->loads, 1);
}

// Loads asked of the network within each window of time after a run of failures.
TEST_F(AdsManagerTest, FailedLoadsAreRetriedAtOnceThenAfterAPauseGrowingToAMinute) {
  ads().initialize();
  auto rewardLoads = [&] { return static_cast<int>(video().loadUnits.size()); };
  ASSERT_EQ(rewardLoads(), 1);
  video().failLoad("offline");
  EXPECT_EQ(rewardLoads(), 2) << "the first retry is at once";
  // The pause doubles with each further failure; after 32 s it would be 64 s, which is cut to 60 s
  // and stays there.
  const double pauses[] = {1, 2, 4, 8, 16, 32, 60, 60};
  for (double pause : pauses) {
    SCOPED_TRACE(pause);
    const int before = rewardLoads();
    video().failLoad("offline");
    // For the 1 s pause this runs 54 frames, and the 12 below reach 1.1 s, so the retry must fall
    // between 0.9 s and 1.1 s.
    seconds(pause - 0.1);
    EXPECT_EQ(rewardLoads(), before) << "no retry during the pause";
    seconds(0.2);
    EXPECT_EQ(rewardLoads(), before + 1);
  }
  video().finishLoad();
  const int before = rewardLoads();
  video().failLoad("offline");
  EXPECT_EQ(rewardLoads(), before + 1) << "a successful load starts the count again";

  const size_t made = network->interstitials.size();
  // The rewarded format has just failed once. With a shared count this would be the second failure
  // and wait 1 s, so a retry on the next frame shows that each format counts its own.
  network->interstitialFailed("offline");
  engine.runFrame();
  EXPECT_EQ(network->interstitials.size(), made + 1) << "first interstitial retry on the next frame";
  // The second interstitial failure in a row gets the 1 s pause: nothing new after 0.9 s, one more
  // after 1.1 s.
  network->interstitialFailed("offline");
  seconds(0.9);
  EXPECT_EQ(network->interstitials.size(), made + 1);
  seconds(0.2);
  EXPECT_EQ(network->interstitials.size(), made + 2);
}

}  // namespace
}  // namespace game
