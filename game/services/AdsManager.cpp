#include "game/services/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace game {
namespace {
bool onPhone() { return engine::Engine::current().platform().isMobile(); }
float frameTime() { return engine::Engine::current().time().deltaTime(); }
}  // namespace

void AdsModule::requestRewardVideo(AdsAction succeed, AdsAction failed, AdsAction cancelled) {
  rewardVideoRewarded = std::move(succeed);
  rewardVideoCancelled = std::move(cancelled);
  rewardVideoClosed = [this] { loadRewardVideo(); };
  rewardVideoFailed = std::move(failed);
  showRewardVideo();
}

void AdsManager::awake() {
  GenericSingleton<AdsManager>::awake();
  if (adsList.empty()) adsList[AdsType::Admob] = std::make_unique<AdmobModule>();
}

std::vector<AdsType> AdsManager::allTypes() const {
  std::vector<AdsType> types;
  for (const auto& [type, module] : adsList) types.push_back(type);
  return types;
}

AdsModule* AdsManager::module(AdsType type) const {
  auto it = adsList.find(type);
  return it == adsList.end() ? nullptr : it->second.get();
}

void AdsManager::initialize() {
  for (auto& [type, m] : adsList) m->initialize();
  loadBanners();
  loadInterstitials();
  loadRewardVideos();
}

void AdsManager::loadBanners() {
  for (auto& [type, m] : adsList) {
    m->loadBanner();
    m->isBannerShow = false;
  }
  if (onPhone()) startRoutine(bannerRoutine());
}

void AdsManager::loadInterstitials() {
  for (auto& [type, m] : adsList) {
    if (!m->isInterstitialReady()) m->loadInterstitial();
  }
}

void AdsManager::loadRewardVideos() {
  for (auto& [type, m] : adsList) {
    if (!m->isRewardVideoReady()) m->loadRewardVideo();
  }
}

void AdsManager::requestBannerShowTarget(AdsType type) {
  for (auto& [t, m] : adsList) m->isBannerShow = t == type;
}

void AdsManager::requestBannerShowAny() {
  const std::vector<AdsType> types = allTypes();
  if (types.empty()) return;
  requestBannerShowTarget(types[static_cast<size_t>(engine::Random::shared().range(0, static_cast<int>(types.size())))]);
}

void AdsManager::requestBannerHideAll() {
  for (auto& [t, m] : adsList) m->isBannerShow = false;
}

bool AdsManager::isBannerShowAny() const {
  for (const auto& [t, m] : adsList) {
    if (m->isBannerShow) return true;
  }
  return false;
}

void AdsManager::requestInterstitialTarget(AdsType type) { startRoutine(interstitialRoutine({type})); }
void AdsManager::requestInterstitialAny() { startRoutine(interstitialRoutine(allTypes())); }

void AdsManager::requestRewardVideoTarget(AdsType type, AdsAction success, AdsAction fail, AdsAction cancel) {
  startRoutine(rewardedRoutine({type}, std::move(success), std::move(fail), std::move(cancel)));
}

void AdsManager::requestRewardVideoAny(AdsAction success, AdsAction fail, AdsAction cancel) {
  startRoutine(rewardedRoutine(allTypes(), std::move(success), std::move(fail), std::move(cancel)));
}

engine::Routine AdsManager::bannerRoutine() {
  const std::vector<AdsType> types = allTypes();
  for (;;) {
    co_await engine::nextFrame();
    for (AdsType type : types) {
      AdsModule* m = module(type);
      if (!m) continue;
      if (m->isBannerShow) {
        m->showBanner();
      } else {
        m->hideBanner();
      }
    }
  }
}

engine::Routine AdsManager::interstitialRoutine(std::vector<AdsType> types) {
  if (!onPhone()) co_return;
  for (AdsType type : types) {
    float elapsed = 0;
    for (;;) {
      AdsModule* m = module(type);
      if (!m) break;
      if (m->isInterstitialReady()) {
        m->requestInterstitial();
        co_return;
      }
      if (elapsed >= timeoutSeconds) break;
      co_await engine::nextFrame();
      elapsed += frameTime();
    }
  }
}

engine::Routine AdsManager::rewardedRoutine(std::vector<AdsType> types, AdsAction success, AdsAction fail,
                                            AdsAction cancel) {
  if (!onPhone()) {
    if (success) success();
    co_return;
  }
  for (AdsType type : types) {
    float elapsed = 0;
    while (module(type) && !module(type)->isRewardVideoReady() && elapsed < timeoutSeconds) {
      co_await engine::nextFrame();
      elapsed += frameTime();
    }
    if (AdsModule* m = module(type); m && m->isRewardVideoReady()) {
      m->requestRewardVideo(std::move(success), std::move(fail), std::move(cancel));
      co_return;
    }
  }
  if (fail) fail();
}

}  // namespace game
