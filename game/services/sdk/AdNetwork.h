// The advertisement network, as the ad module uses it: a banner, an interstitial and the one shared
// rewarded video, each loaded ahead of time and reporting what happens through its handlers. No
// network exists on the desktop; NoAdNetwork stands in for it and never has anything to show.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace game {

// What a banner or an interstitial reports. An empty handler is skipped.
struct AdHandlers {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void()> leavingApplication;
};

struct RewardedHandlers {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opened;
  std::function<void()> started;
  std::function<void(double amount, const std::string& type)> rewarded;
  std::function<void()> closed;
  std::function<void()> leftApplication;
};

// An adaptive full-width banner at the bottom of the screen.
class BannerAd {
 public:
  virtual ~BannerAd() = default;
  AdHandlers handlers;
  virtual void load() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
  // The height (canvas units) the banner covers along the screen's bottom edge while it is drawn;
  // 0 while it is hidden or has nothing to show. Panels leave that much room under them.
  virtual float shownHeight() const { return 0; }
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  AdHandlers handlers;
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
};

class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  RewardedHandlers handlers;
  virtual void load(const std::string& unitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // iOS only: the game pauses while an advertisement has the screen.
  virtual void setPauseAppInBackground(bool pause) = 0;
  virtual void initialize(const std::string& appId) = 0;
  virtual std::unique_ptr<BannerAd> createBanner(const std::string& unitId) = 0;
  virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
  // The network's single shared rewarded video.
  virtual RewardedVideoAd& rewardedVideo() = 0;
};

// Nothing ever loads and nothing is ever shown.
class NoAdNetwork : public AdNetwork {
 public:
  void setPauseAppInBackground(bool) override {}
  void initialize(const std::string&) override {}
  std::unique_ptr<BannerAd> createBanner(const std::string& unitId) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
  RewardedVideoAd& rewardedVideo() override;

 private:
  std::unique_ptr<RewardedVideoAd> mRewarded;
};

}  // namespace game
