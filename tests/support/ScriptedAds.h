// An ad network module that the test drives: it says whether a rewarded video is loaded, counts
// what was asked of it, and plays the network's events when told.
#pragma once

#include "game/services/AdsManager.h"

namespace test {

class ScriptedAds : public game::AdsModule {
 public:
  bool rewardReady = true;
  int rewardLoads = 0;
  int rewardShows = 0;
  bool showing = false;

  void initialize() override {}
  void loadBanner() override {}
  void showBanner() override {}
  void hideBanner() override {}
  void loadInterstitial() override {}
  bool isInterstitialReady() const override { return false; }
  void loadRewardVideo() override { ++rewardLoads; }
  bool isRewardVideoReady() const override { return rewardReady; }

  // The video played to its end and was closed.
  void watchToTheEnd() {
    showing = false;
    if (rewardVideoRewarded) rewardVideoRewarded();
    if (rewardVideoClosed) rewardVideoClosed();
  }
  // The player closed the video before its reward.
  void closeEarly() {
    showing = false;
    if (rewardVideoCancelled) rewardVideoCancelled();
    if (rewardVideoClosed) rewardVideoClosed();
  }

 protected:
  void showInterstitial() override {}
  void showRewardVideo() override {
    ++rewardShows;
    showing = true;
  }
};

// Puts a scripted module in place of the ad network and returns it (owned by the manager).
inline ScriptedAds& scriptAds() {
  auto module = std::make_unique<ScriptedAds>();
  ScriptedAds& ads = *module;
  game::AdsManager::instance()->adsList[game::AdsType::Admob] = std::move(module);
  return ads;
}

}  // namespace test
