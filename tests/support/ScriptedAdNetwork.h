// An advertisement network that the test drives: it records what the ad module asked of it and
// plays the network's events (loads, failures, opening, reward, closing) when told, so a test
// chooses the frame of each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/services/sdk/AdNetwork.h"

namespace test {

// What the test reads of one banner or interstitial; it outlives the object the module owns.
struct ScriptedAdState {
  std::string unitId;
  int loads = 0;
  int shows = 0;
  bool visible = false;
  bool loaded = false;
  bool destroyed = false;
};

class ScriptedBanner : public game::BannerAd {
 public:
  explicit ScriptedBanner(std::shared_ptr<ScriptedAdState> s) : state(std::move(s)) {}
  std::shared_ptr<ScriptedAdState> state;
  void load() override { ++state->loads; }
  void show() override { state->visible = true; }
  void hide() override { state->visible = false; }
  void destroy() override {
    state->destroyed = true;
    state->visible = false;
  }
};

class ScriptedInterstitial : public game::InterstitialAd {
 public:
  explicit ScriptedInterstitial(std::shared_ptr<ScriptedAdState> s) : state(std::move(s)) {}
  std::shared_ptr<ScriptedAdState> state;
  void load() override { ++state->loads; }
  bool isLoaded() const override { return state->loaded && !state->destroyed; }
  void show() override { ++state->shows; }
  void destroy() override { state->destroyed = true; }
};

class ScriptedRewardedVideo : public game::RewardedVideoAd {
 public:
  std::vector<std::string> loadUnits;
  int shows = 0;
  bool loaded = false;

  void load(const std::string& unitId) override { loadUnits.push_back(unitId); }
  bool isLoaded() const override { return loaded; }
  void show() override { ++shows; }

  void finishLoad() {
    loaded = true;
    if (handlers.loaded) handlers.loaded();
  }
  void failLoad(const std::string& message) {
    loaded = false;
    if (handlers.failedToLoad) handlers.failedToLoad(message);
  }
  void open() {
    loaded = false;
    if (handlers.opened) handlers.opened();
    if (handlers.started) handlers.started();
  }
  void reward(double amount, const std::string& type) {
    if (handlers.rewarded) handlers.rewarded(amount, type);
  }
  void close() {
    if (handlers.closed) handlers.closed();
  }
};

class ScriptedAdNetwork : public game::AdNetwork {
 public:
  std::vector<std::string> initializedWith;
  bool pauseInBackground = false;
  // Every banner and interstitial made, in order; the last one is the module's current one.
  std::vector<std::shared_ptr<ScriptedAdState>> banners;
  std::vector<std::shared_ptr<ScriptedAdState>> interstitials;
  ScriptedRewardedVideo rewarded;

  void setPauseAppInBackground(bool pause) override { pauseInBackground = pause; }
  void initialize(const std::string& appId) override { initializedWith.push_back(appId); }
  std::unique_ptr<game::BannerAd> createBanner(const std::string& unitId) override {
    banners.push_back(std::make_shared<ScriptedAdState>());
    banners.back()->unitId = unitId;
    return std::make_unique<ScriptedBanner>(banners.back());
  }
  std::unique_ptr<game::InterstitialAd> createInterstitial(const std::string& unitId) override {
    interstitials.push_back(std::make_shared<ScriptedAdState>());
    interstitials.back()->unitId = unitId;
    auto ad = std::make_unique<ScriptedInterstitial>(interstitials.back());
    currentInterstitial = ad.get();
    return ad;
  }
  game::RewardedVideoAd& rewardedVideo() override { return rewarded; }

  // Events of the current interstitial. A handler is copied first: the module may destroy the
  // interstitial in reply.
  void interstitialLoaded() {
    interstitials.back()->loaded = true;
    fire(currentInterstitial->handlers.loaded);
  }
  void interstitialFailed(const std::string& message) {
    auto handler = currentInterstitial->handlers.failedToLoad;
    if (handler) handler(message);
  }
  void interstitialClosed() {
    interstitials.back()->loaded = false;
    fire(currentInterstitial->handlers.closed);
  }

 private:
  static void fire(std::function<void()> handler) {
    if (handler) handler();
  }
  ScriptedInterstitial* currentInterstitial = nullptr;
};

}  // namespace test
