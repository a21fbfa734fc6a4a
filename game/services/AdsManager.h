// The one entry point for advertisements: one module per ad network, every format loaded ahead of
// time, and the requests as routines that wait a bounded time for an advertisement to be ready.
// On the desktop no advertisement network exists: interstitials do nothing and a rewarded request
// succeeds at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "game/services/GenericSingleton.h"

namespace game {

enum class AdsType { Admob = 0 };

using AdsAction = std::function<void()>;

// One ad network. The caller's actions of the current rewarded request are kept here until the
// network reports how the video ended.
class AdsModule {
 public:
  virtual ~AdsModule() = default;

  bool isBannerShow = false;
  AdsAction rewardVideoRewarded;
  AdsAction rewardVideoCancelled;
  AdsAction rewardVideoClosed;
  AdsAction rewardVideoFailed;

  virtual void initialize() = 0;
  virtual void loadBanner() = 0;
  virtual void showBanner() = 0;
  virtual void hideBanner() = 0;
  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void loadRewardVideo() = 0;
  virtual bool isRewardVideoReady() const = 0;

  void requestInterstitial() { showInterstitial(); }
  // Keeps the actions (a new request replaces those of the last) and shows the video.
  void requestRewardVideo(AdsAction succeed, AdsAction failed, AdsAction cancelled);

 protected:
  virtual void showInterstitial() = 0;
  virtual void showRewardVideo() = 0;
};

// The ad network of the phone builds. The desktop has no network: every operation does nothing
// and nothing is ever ready.
class AdmobModule : public AdsModule {
 public:
  void initialize() override {}
  void loadBanner() override {}
  void showBanner() override {}
  void hideBanner() override {}
  void loadInterstitial() override {}
  bool isInterstitialReady() const override { return false; }
  void loadRewardVideo() override {}
  bool isRewardVideoReady() const override { return false; }

 protected:
  void showInterstitial() override {}
  void showRewardVideo() override {}
};

class AdsManager : public GenericSingleton<AdsManager> {
 public:
  static constexpr const char* kTypeName = "AdsManager";
  static constexpr float timeoutSeconds = 3.0f;

  std::map<AdsType, std::unique_ptr<AdsModule>> adsList;

  void awake() override;

  void initialize();
  void loadBanners();
  void loadInterstitials();
  void loadRewardVideos();
  void requestBannerShowTarget(AdsType type);
  void requestBannerShowAny();
  void requestBannerHideAll();
  bool isBannerShowAny() const;
  void requestInterstitialTarget(AdsType type);
  void requestInterstitialAny();
  // Any action may be empty. Off the phones `success` runs at once.
  void requestRewardVideoTarget(AdsType type, AdsAction success, AdsAction fail, AdsAction cancel);
  void requestRewardVideoAny(AdsAction success, AdsAction fail, AdsAction cancel);

 private:
  std::vector<AdsType> allTypes() const;
  AdsModule* module(AdsType type) const;
  engine::Routine bannerRoutine();
  engine::Routine interstitialRoutine(std::vector<AdsType> types);
  engine::Routine rewardedRoutine(std::vector<AdsType> types, AdsAction success, AdsAction fail, AdsAction cancel);
};

}  // namespace game
