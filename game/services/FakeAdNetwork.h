// A stand-in advertisement network for playing the phone's advertisement paths on the desktop
// (--fake-ads): it draws what a phone would show over the game. The banner is a strip at the
// bottom of the screen; the interstitial a full-screen poster with a close button; the rewarded
// video a full-screen clip with a countdown and a close button: watched to the end it grants the
// reward, closed early it is cancelled. In `noload` nothing ever loads (every load reports a
// failure), in `slow` each load takes two seconds, in `watch` it is ready at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/services/sdk/AdNetwork.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace game {

enum class FakeAdsMode { watch, noload, slow };

std::optional<FakeAdsMode> parseFakeAdsMode(std::string_view text);

class FakeAdNetwork : public AdNetwork {
 public:
  static constexpr float kSlowLoadSeconds = 2;
  // The stand-in video's length: long enough to close it early on purpose.
  static constexpr float kVideoSeconds = 5;
  static constexpr float kBannerHeight = 150;  // canvas units along the bottom edge
  static constexpr const char* kNoFillMessage = "No fill: the test network has no advertisement to show";

  explicit FakeAdNetwork(FakeAdsMode mode);
  ~FakeAdNetwork() override;

  FakeAdsMode mode() const { return mMode; }

  void setPauseAppInBackground(bool) override {}
  void initialize(const std::string& appId) override;
  std::unique_ptr<BannerAd> createBanner(const std::string& unitId) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
  RewardedVideoAd& rewardedVideo() override;

  // Once per frame: loads falling due, the video's countdown and the drawn overlays.
  void tick(float seconds);

  // Told when a full-screen advertisement takes the screen (true) and gives it back (false), so
  // the game underneath does not move meanwhile.
  std::function<void(bool)> onScreenTaken;

  // What is on screen, for tests and the console.
  bool bannerVisible() const;
  bool interstitialShowing() const;
  bool videoShowing() const;
  // Seconds left of the video; 0 once it has played to the end.
  float videoSecondsLeft() const;
  // The close button of the full-screen advertisement shown, or nullptr.
  engine::Button* closeButton() const;
  engine::Text* videoCountdownText() const;

  struct Shared;

 private:
  FakeAdsMode mMode;
  std::shared_ptr<Shared> mShared;
};

// Runs the network's frame work on a holder object that survives every change of scene.
class FakeAdDriver : public engine::Behaviour {
 public:
  std::shared_ptr<FakeAdNetwork> network;
  void update() override;
};

// Puts the game's ad manager on the Android path over a new FakeAdNetwork in `mode` and starts its
// driver. `onScreenTaken` hears when a full-screen advertisement takes the screen and gives it back
// (the board holds still under it).
std::shared_ptr<FakeAdNetwork> installFakeAds(FakeAdsMode mode, std::function<void(bool)> onScreenTaken = {});

}  // namespace game
