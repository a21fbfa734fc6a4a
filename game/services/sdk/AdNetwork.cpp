/*
 * Supplies ad objects whose calls do nothing and whose isLoaded answers false, so code written
 * against the interfaces runs without an ad. None of these objects calls a handler, so a load is
 * followed by neither loaded nor failedToLoad.
 */
#include "game/services/sdk/AdNetwork.h"

namespace game {
namespace {

class NoBanner : public BannerAd {
 public:
  void load() override {}
  void show() override {}
  void hide() override {}
  void destroy() override {}
};

class NoInterstitial : public InterstitialAd {
 public:
  void load() override {}
  bool isLoaded() const override { return false; }
  void show() override {}
  void destroy() override {}
};

class NoRewardedVideo : public RewardedVideoAd {
 public:
  void load(const std::string&) override {}
  bool isLoaded() const override { return false; }
  void show() override {}
};

}  // namespace

std::unique_ptr<BannerAd> NoAdNetwork::createBanner(const std::string&) { return std::make_unique<NoBanner>(); }

std::unique_ptr<InterstitialAd> NoAdNetwork::createInterstitial(const std::string&) {
  return std::make_unique<NoInterstitial>();
}

// Created on the first call and kept, so handlers set on the returned object are still there at
// the next call. The reference is good for as long as this network object lives.
RewardedVideoAd& NoAdNetwork::rewardedVideo() {
  if (!mRewarded) mRewarded = std::make_unique<NoRewardedVideo>();
  return *mRewarded;
}

}  // namespace game
