/*
 * Drives the test network through the real ad manager and a real engine, frame by frame, and
 * checks what a player would see. Each test installs a mode, lets simulated time pass and then
 * reads the network's state or counts the manager's callbacks. Time moves only through seconds(),
 * so the timings are exact to a frame and do not depend on the machine's speed.
 */
#include "game/services/FakeAdNetwork.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Controls.h"
#include "game/services/AdsManager.h"

namespace game {
namespace {

// The ad manager on the phone's path over the stand-in network, stepped at 60 frames a second.
class FakeAdNetworkTest : public ::testing::Test {
 protected:
  // Declared first, so it is constructed before the network and destroyed after it.
  engine::Engine engine;
  std::shared_ptr<FakeAdNetwork> network;
  int successes = 0, failures = 0, cancels = 0;

  void install(FakeAdsMode mode) {
    network = installFakeAds(mode);
    ads().initialize();
  }
  AdsManager& ads() { return *AdsManager::instance(); }
  // Adding 0.5 rounds to the nearest whole frame, so a product that falls just under an integer
  // does not lose one: 0.1 seconds is 6 frames, 1.9 is 114.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.runFrame(1.0 / 60);
  }
  void requestVideo() {
    ads().requestRewardVideoTarget(
        AdsType::Admob, [this] { ++successes; }, [this] { ++failures; }, [this] { ++cancels; });
  }
  bool videoReady() { return ads().adsList.at(AdsType::Admob)->isRewardVideoReady(); }
  bool interstitialReady() { return ads().adsList.at(AdsType::Admob)->isInterstitialReady(); }
};

// The checks fall on both sides of the two-second load of `slow`: at 1 frame, 114 frames, 126
// frames and then 8 seconds more. Each case installs a fresh network, so no load carries over from
// the mode before.
TEST_F(FakeAdNetworkTest, ModesTable) {
  struct Case {
    FakeAdsMode mode;
    bool readyAfterAFrame, readyAfter1_9s, readyAfter2_1s, readyAfter10s;
  } cases[] = {
      {FakeAdsMode::watch, true, true, true, true},
      {FakeAdsMode::slow, false, false, true, true},
      {FakeAdsMode::noload, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    install(c.mode);
    seconds(1.0 / 60);
    EXPECT_EQ(videoReady(), c.readyAfterAFrame);
    EXPECT_EQ(interstitialReady(), c.readyAfterAFrame);
    seconds(1.9 - 1.0 / 60);
    EXPECT_EQ(videoReady(), c.readyAfter1_9s);
    seconds(0.2);
    EXPECT_EQ(videoReady(), c.readyAfter2_1s);
    EXPECT_EQ(interstitialReady(), c.readyAfter2_1s);
    seconds(8);
    EXPECT_EQ(videoReady(), c.readyAfter10s);
  }
}

// The two cases differ in how long the video runs before the close button is pressed: 5.1 seconds
// passes its end, 2 seconds does not.
TEST_F(FakeAdNetworkTest, AVideoWatchedToTheEndRewardsAndOneClosedEarlyCancels) {
  struct Case {
    const char* name;
    double watchSeconds;
    int successes, cancels;
  } cases[] = {
      {"watched", FakeAdNetwork::kVideoSeconds + 0.1, 1, 0},
      {"closed early", 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    successes = failures = cancels = 0;
    install(FakeAdsMode::watch);
    seconds(0.1);
    requestVideo();
    ASSERT_TRUE(network->videoShowing());
    seconds(c.watchSeconds);
    ASSERT_NE(network->closeButton(), nullptr);
    EXPECT_TRUE(network->closeButton()->isActiveAndEnabled());
    // The reward comes when the video ends, not when it is closed.
    EXPECT_EQ(successes, c.successes);
    // Ties the two facts together: the countdown stands at 0 exactly in the case that was
    // rewarded.
    EXPECT_EQ(network->videoSecondsLeft() == 0, c.successes == 1);
    ASSERT_TRUE(network->closeButton()->press());
    EXPECT_FALSE(network->videoShowing());
    // Counted again after the press, to show that closing does not grant a second reward.
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(cancels, c.cancels);
    EXPECT_EQ(failures, 0);
    seconds(0.1);
    EXPECT_TRUE(videoReady()) << "the next video is loaded after the close";
  }
}

// The failure has to arrive through the manager's callback within 3.1 seconds of the request, and
// exactly once.
TEST_F(FakeAdNetworkTest, NothingLoadsInNoloadSoAVideoRequestFails) {
  install(FakeAdsMode::noload);
  seconds(1);
  requestVideo();
  seconds(3.1);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(network->videoShowing());
  ads().requestInterstitialAny();
  seconds(3.1);
  EXPECT_FALSE(network->interstitialShowing());
}

TEST_F(FakeAdNetworkTest, TheInterstitialHoldsTheScreenUntilClosedAndTheBannerFollowsItsFlag) {
  install(FakeAdsMode::slow);
  bool taken = false;
  // Replaces the callback that locks the board, which works after installation because the network
  // reads this member at each call.
  network->onScreenTaken = [&taken](bool t) { taken = t; };
  ads().requestBannerShowTarget(AdsType::Admob);
  seconds(0.5);
  EXPECT_FALSE(network->bannerVisible()) << "not before it has loaded";
  // Now 2.5 seconds in, past the load time, so the earlier request takes effect without being
  // repeated.
  seconds(2);
  EXPECT_TRUE(network->bannerVisible());
  ads().requestInterstitialAny();
  seconds(0.1);
  ASSERT_TRUE(network->interstitialShowing());
  EXPECT_TRUE(taken);
  EXPECT_FALSE(network->bannerVisible()) << "the full-screen advertisement covers the banner";
  ASSERT_TRUE(network->closeButton()->press());
  EXPECT_FALSE(network->interstitialShowing());
  EXPECT_FALSE(taken);
  seconds(0.1);
  EXPECT_TRUE(network->bannerVisible());
  ads().requestBannerHideAll();
  seconds(0.1);
  EXPECT_FALSE(network->bannerVisible());
  // Longer than the two seconds a `slow` load takes, counted from the close.
  seconds(2.5);
  EXPECT_TRUE(interstitialReady()) << "the next one loads after the close";
}

TEST(FakeAdsModeTest, NamesOfTheModes) {
  EXPECT_EQ(parseFakeAdsMode("watch"), FakeAdsMode::watch);
  EXPECT_EQ(parseFakeAdsMode("noload"), FakeAdsMode::noload);
  EXPECT_EQ(parseFakeAdsMode("slow"), FakeAdsMode::slow);
  EXPECT_EQ(parseFakeAdsMode("Watch"), std::nullopt);
  EXPECT_EQ(parseFakeAdsMode(""), std::nullopt);
}

}  // namespace
}  // namespace game
