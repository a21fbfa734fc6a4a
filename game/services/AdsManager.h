// The one entry point for advertisements: one module per ad network, every format loaded ahead of
// time, and the requests as routines that wait a bounded time for an advertisement to be ready.
// On the desktop no advertisement network exists: interstitials do nothing and a rewarded request
// succeeds at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/platform/Platform.h"
#include "game/base/GenericSingleton.h"
#include "game/services/sdk/AdNetwork.h"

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
  // The room the banner takes at the bottom while it is drawn (canvas units, 0 when none).
  virtual float bannerHeight() const { return 0; }
  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void loadRewardVideo() = 0;
  virtual bool isRewardVideoReady() const = 0;
  // Once per frame: pending retries of failed loads.
  virtual void tick(float /*seconds*/) {}

  void requestInterstitial() { showInterstitial(); }
  // Keeps the actions (a new request replaces those of the last) and shows the video.
  void requestRewardVideo(AdsAction succeed, AdsAction failed, AdsAction cancelled);

 protected:
  virtual void showInterstitial() = 0;
  virtual void showRewardVideo() = 0;
};

// Retries of one format's failed loads: the first at once, then after a pause that doubles from
// 1 s up to 60 s, so an offline phone does not ask the network every frame. A load that succeeds
// starts the count again.
class AdLoadRetry {
 public:
  static constexpr float firstPauseSeconds = 1.0f;
  static constexpr float longestPauseSeconds = 60.0f;

  // Called on a failed load: true when the retry is due at once; otherwise it is due later.
  bool failed();
  void succeeded();
  // Counts down a pending retry; true in the frame it falls due.
  bool tick(float seconds);
  bool pending() const { return mWaitLeft >= 0; }

 private:
  int mFailures = 0;
  float mWaitLeft = -1;
};

// The module of the phone builds' ad network. Off the phones it does no network work at all.
class AdmobModule : public AdsModule {
 public:
  // The network account's identifiers, set for each build.
  std::string advertisementAdmobAndroidAppId = "dancetiles-android-app";
  std::string advertisementAdmobIosAppId = "dancetiles-ios-app";
  std::string advertisementAdmobAndroidBannerId = "dancetiles-android-banner";
  std::string advertisementAdmobIosBannerId = "dancetiles-ios-banner";
  std::string advertisementAdmobAndroidInterstitialId = "dancetiles-android-interstitial";
  std::string advertisementAdmobIosInterstitialId = "dancetiles-ios-interstitial";
  std::string advertisementAdmobAndroidRewardVideoId = "dancetiles-android-reward-video";
  std::string advertisementAdmobIosRewardVideoId = "dancetiles-ios-reward-video";

  // A rewarded video has opened and not yet granted its reward.
  bool isStarted = false;
  // The platform whose path the module takes; empty: the one the game runs on.
  std::optional<engine::RuntimePlatform> platform;

  // Without a network the module has nothing to load (the desktop).
  explicit AdmobModule(std::shared_ptr<AdNetwork> network = nullptr);
  ~AdmobModule() override;

  void initialize() override;
  void loadBanner() override;
  void showBanner() override;
  void hideBanner() override;
  float bannerHeight() const override { return bannerView ? bannerView->shownHeight() : 0.0f; }
  void loadInterstitial() override;
  bool isInterstitialReady() const override;
  void loadRewardVideo() override;
  bool isRewardVideoReady() const override;
  void tick(float seconds) override;

 protected:
  void showInterstitial() override;
  void showRewardVideo() override;

 private:
  engine::RuntimePlatform kind() const;
  std::shared_ptr<AdNetwork> mNetwork;
  std::unique_ptr<BannerAd> bannerView;
  std::unique_ptr<InterstitialAd> interstitial;
  RewardedVideoAd* rewardBasedVideo = nullptr;
  AdLoadRetry mInterstitialRetry;
  AdLoadRetry mRewardRetry;
  bool mInterstitialReloadDue = false;
};

class AdsManager : public GenericSingleton<AdsManager> {
 public:
  static constexpr const char* kTypeName = "AdsManager";
  static constexpr float timeoutSeconds = 3.0f;

  std::map<AdsType, std::unique_ptr<AdsModule>> adsList;

  void awake() override;
  void update() override;
  // Puts a new ad module over `network` in place of the current one (the phone builds' network,
  // or a scripted one). With `asPlatform` the manager and its module take that platform's path
  // whatever the game runs on (the desktop's stand-in network plays a phone's part).
  void useNetwork(std::shared_ptr<AdNetwork> network, std::optional<engine::RuntimePlatform> asPlatform = std::nullopt);

  void initialize();
  // The room a banner takes at the screen's bottom while one is drawn (canvas units, 0 when none).
  float bannerHeight() const;
  void loadBanners();
  void loadInterstitials();
  void loadRewardVideos();
  void requestBannerShowTarget(AdsType type);
  void requestBannerShowAny();
  void requestBannerHideAll();
  bool isBannerShowAny() const;
  void requestInterstitialTarget(AdsType type);
  // `done`, when given, hears once the request ends: true when an interstitial was shown, false
  // when none was ready within the wait (or the platform has none).
  void requestInterstitialAny(std::function<void(bool)> done = nullptr);
  // Any action may be empty. Off the phones `success` runs at once.
  void requestRewardVideoTarget(AdsType type, AdsAction success, AdsAction fail, AdsAction cancel);
  void requestRewardVideoAny(AdsAction success, AdsAction fail, AdsAction cancel);
  // Whether the manager takes the phones' path: on a phone, or over a network given as a phone's.
  bool onPhone() const;

 private:
  std::optional<engine::RuntimePlatform> mPlatform;
  std::vector<AdsType> allTypes() const;
  AdsModule* module(AdsType type) const;
  engine::Routine bannerRoutine();
  engine::Routine interstitialRoutine(std::vector<AdsType> types, std::function<void(bool)> done = nullptr);
  engine::Routine rewardedRoutine(std::vector<AdsType> types, AdsAction success, AdsAction fail, AdsAction cancel);
};

}  // namespace game
