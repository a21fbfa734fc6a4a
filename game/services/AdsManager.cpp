/*
 * Shows banner, interstitial and rewarded advertisements through interchangeable network modules
 * kept in a map by type. The manager's requests start routines that check once a frame whether an
 * advertisement is ready, then hand over to the module that has one. A module builds its
 * advertisements from the network, answers their events in handlers, and leaves timed reloads to
 * its per-frame tick. Start-up runs in order: a module must be in the map before initialize, which
 * prepares each module and then loads the three formats. Off the phones' path no unit id is found,
 * so nothing is loaded and requests finish without waiting.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <sstream>

namespace game {
namespace {
float frameTime() { return engine::Engine::current().time().deltaTime(); }
engine::RuntimePlatform platformKind() { return engine::Engine::current().platform().kind; }

// The unit id of the platform `kind`; none off the phones.
const std::string* platformUnit(engine::RuntimePlatform kind, const std::string& android, const std::string& ios) {
  // The result points at the caller's own strings, so these must outlive its use; the module
  // passes its members.
  switch (kind) {
    case engine::RuntimePlatform::Android:
      return &android;
    case engine::RuntimePlatform::IPhonePlayer:
      return &ios;
    default:
      return nullptr;
  }
}

// A copy runs: the action may start a new request, which replaces the stored one.
void runCopy(const AdsAction& action) {
  if (!action) return;
  AdsAction copy = action;
  copy();
}
}  // namespace

// The actions are stored before the video is shown, so they are in place for whatever event
// showing it brings. Closing the video loads the next one, whether or not the reward was granted.
void AdsModule::requestRewardVideo(AdsAction succeed, AdsAction failed, AdsAction cancelled) {
  rewardVideoRewarded = std::move(succeed);
  rewardVideoCancelled = std::move(cancelled);
  rewardVideoClosed = [this] { loadRewardVideo(); };
  rewardVideoFailed = std::move(failed);
  showRewardVideo();
}

void AdsManager::awake() {
  GenericSingleton<AdsManager>::awake();
  // A module put in by useNetwork before this runs is kept.
  if (adsList.empty()) adsList[AdsType::Admob] = std::make_unique<AdmobModule>();
}

void AdsManager::update() {
  const float seconds = frameTime();
  for (auto& [type, m] : adsList) m->tick(seconds);
}

// The new module is neither initialised nor loaded here; initialize has to follow. Assigning it
// destroys the old module, which clears the rewarded video's handlers. That is harmless even when
// both share one network, because the new module sets its own handlers only at its first
// loadRewardVideo.
void AdsManager::useNetwork(std::shared_ptr<AdNetwork> network, std::optional<engine::RuntimePlatform> asPlatform) {
  auto module = std::make_unique<AdmobModule>(std::move(network));
  module->platform = asPlatform;
  mPlatform = asPlatform;
  adsList[AdsType::Admob] = std::move(module);
}

bool AdsManager::onPhone() const {
  return mPlatform ? *mPlatform != engine::RuntimePlatform::Desktop : engine::Engine::current().platform().isMobile();
}

engine::RuntimePlatform AdmobModule::kind() const { return platform.value_or(platformKind()); }

// The first failure in a row returns true and sets no pause. The later ones wait 1, 2, 4, 8, 16
// and 32 seconds, and from the eighth on 60, since the doubled 64 is cut to the limit.
bool AdLoadRetry::failed() {
  const bool now = mFailures == 0;
  if (!now) {
    float pause = firstPauseSeconds;
    for (int i = 1; i < mFailures && pause < longestPauseSeconds; ++i) pause *= 2;
    mWaitLeft = std::min(pause, longestPauseSeconds);
  }
  // The count stops at 1000 so that it cannot overflow; the pause has long reached its limit by
  // then.
  if (mFailures < 1000) ++mFailures;
  return now;
}

void AdLoadRetry::succeeded() {
  mFailures = 0;
  mWaitLeft = -1;
}

// A negative wait means that no retry is pending. Falling due puts it back to -1, so one failure
// gives one retry.
bool AdLoadRetry::tick(float seconds) {
  if (mWaitLeft < 0) return false;
  mWaitLeft -= seconds;
  if (mWaitLeft > 0) return false;
  mWaitLeft = -1;
  return true;
}

// A missing network is replaced by a NoAdNetwork, so mNetwork is never null and the other methods
// use it unchecked.
AdmobModule::AdmobModule(std::shared_ptr<AdNetwork> network)
    : mNetwork(network ? std::move(network) : std::make_shared<NoAdNetwork>()) {}

// The handlers capture this module, so they are cleared before it goes; a late event would
// otherwise call into a destroyed object.
AdmobModule::~AdmobModule() {
  // The rewarded video belongs to the network and may outlive this module.
  if (rewardBasedVideo) rewardBasedVideo->handlers = {};
  if (bannerView) bannerView->destroy();
  if (interstitial) interstitial->destroy();
}

void AdmobModule::initialize() {
  switch (kind()) {
    case engine::RuntimePlatform::Android:
      mNetwork->initialize(advertisementAdmobAndroidAppId);
      break;
    case engine::RuntimePlatform::IPhonePlayer:
      mNetwork->setPauseAppInBackground(true);
      mNetwork->initialize(advertisementAdmobIosAppId);
      break;
    default:
      break;
  }
}

void AdmobModule::loadBanner() {
  const std::string* unit = platformUnit(kind(), advertisementAdmobAndroidBannerId, advertisementAdmobIosBannerId);
  if (!unit) return;
  // A second start-up must not leave the first banner on screen with nothing to hide it.
  if (bannerView) bannerView->destroy();
  bannerView = mNetwork->createBanner(*unit);
  if (!bannerView) return;
  bannerView->handlers.loaded = [] { engine::logInfo("HandleAdLoaded event received"); };
  bannerView->handlers.failedToLoad = [](const std::string& message) {
    engine::logInfo("HandleFailedToReceiveAd event received with message: " + message);
  };
  bannerView->handlers.opened = [] { engine::logInfo("HandleAdOpened event received"); };
  bannerView->handlers.closed = [] { engine::logInfo("HandleAdClosed event received"); };
  bannerView->handlers.leavingApplication = [] { engine::logInfo("HandleAdLeavingApplication event received"); };
  bannerView->load();
}

void AdmobModule::showBanner() {
  if (bannerView) bannerView->show();
}

void AdmobModule::hideBanner() {
  if (bannerView) bannerView->hide();
}

// Any interstitial already held is given up first, even one still loading. The handlers are set
// before load is called, so a result reported from within that call is not missed.
void AdmobModule::loadInterstitial() {
  if (interstitial) {
    interstitial->destroy();
    interstitial.reset();
  }
  const std::string* unit = platformUnit(kind(), advertisementAdmobAndroidInterstitialId, advertisementAdmobIosInterstitialId);
  if (!unit) return;
  interstitial = mNetwork->createInterstitial(*unit);
  if (!interstitial) return;
  interstitial->handlers.loaded = [this] {
    engine::logInfo("HandleInterstitialAdLoaded event received");
    mInterstitialRetry.succeeded();
  };
  interstitial->handlers.failedToLoad = [this](const std::string& message) {
    engine::logInfo("HandleInterstitialFailedToReceiveAd event received with message: " + message);
    // The first retry is made on the next frame, not from inside the handler: reloading
    // destroys the interstitial that is reporting.
    if (mInterstitialRetry.failed()) mInterstitialReloadDue = true;
  };
  interstitial->handlers.opened = [] { engine::logInfo("HandleInterstitialAdOpened event received"); };
  interstitial->handlers.closed = [this] {
    engine::logInfo("HandleInterstitialAdClosed event received");
    mInterstitialReloadDue = true;
  };
  interstitial->handlers.leavingApplication = [] {
    engine::logInfo("HandleInterstitialAdLeavingApplication event received");
  };
  interstitial->load();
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
  // Every module is initialised before any format is loaded.
  for (auto& [type, m] : adsList) m->initialize();
  loadBanners();
  loadInterstitials();
  loadRewardVideos();
}

void AdsManager::loadBanners() {
  for (auto& [type, m] : adsList) {
    m->loadBanner();
    // A freshly loaded banner stays hidden until one is requested; bannerRoutine applies this flag
    // every frame.
    m->isBannerShow = false;
  }
  if (onPhone()) startRoutine(bannerRoutine());
}

void AdsManager::loadInterstitials() {
  for (auto& [type, m] : adsList) {
    // A loaded interstitial is kept on a repeated call, but one still loading does not count as
    // ready and is replaced.
    if (!m->isInterstitialReady()) m->loadInterstitial();
  }
}

void AdsManager::loadRewardVideos() {
  for (auto& [type, m] : adsList) {
    if (!m->isRewardVideoReady()) m->loadRewardVideo();
  }
}

void AdsManager::requestBannerShowTarget(AdsType type) {
  // Sets one flag and clears the rest, so at most one network's banner is wanted at a time. The
  // screen follows on bannerRoutine's next pass.
  for (auto& [t, m] : adsList) m->isBannerShow = t == type;
}

void AdsManager::requestBannerShowAny() {
  const std::vector<AdsType> types = allTypes();
  // With no modules there is no index to draw.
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
void AdsManager::requestInterstitialAny(std::function<void(bool)> done) {
  startRoutine(interstitialRoutine(allTypes(), std::move(done)));
}

void AdsManager::requestRewardVideoTarget(AdsType type, AdsAction success, AdsAction fail, AdsAction cancel) {
  startRoutine(rewardedRoutine({type}, std::move(success), std::move(fail), std::move(cancel)));
}

void AdsManager::requestRewardVideoAny(AdsAction success, AdsAction fail, AdsAction cancel) {
  startRoutine(rewardedRoutine(allTypes(), std::move(success), std::move(fail), std::move(cancel)));
}

float AdsManager::bannerHeight() const {
  float height = 0;
  for (const auto& [type, module] : adsList) {
    // The tallest banner counts, not the sum of them.
    if (module) height = std::max(height, module->bannerHeight());
  }
  return height;
}

engine::Routine AdsManager::bannerRoutine() {
  const std::vector<AdsType> types = allTypes();
  for (;;) {
    co_await engine::nextFrame();
    for (AdsType type : types) {
      // Looked up anew each frame, because useNetwork may have replaced the module since the last
      // one.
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

// Each type gets its own wait of up to timeoutSeconds, so two types could take 6 s. Readiness is
// checked before the time, so a loaded interstitial shows without waiting a frame and one arriving
// on the last frame still counts. `done` is called once, and true means that showing was
// requested, not that the player has closed it.
engine::Routine AdsManager::interstitialRoutine(std::vector<AdsType> types, std::function<void(bool)> done) {
  if (!onPhone()) {
    if (done) done(false);
    co_return;
  }
  for (AdsType type : types) {
    float elapsed = 0;
    for (;;) {
      AdsModule* m = module(type);
      if (!m) break;
      if (m->isInterstitialReady()) {
        m->requestInterstitial();
        if (done) done(true);
        co_return;
      }
      if (elapsed >= timeoutSeconds) break;
      co_await engine::nextFrame();
      elapsed += frameTime();
    }
  }
  if (done) done(false);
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
    // The wait also ends on a timeout or a vanished module, so readiness is checked again. The
    // actions are moved away only here, right before returning, so they are still whole for the
    // next type or for `fail`.
    if (AdsModule* m = module(type); m && m->isRewardVideoReady()) {
      m->requestRewardVideo(std::move(success), std::move(fail), std::move(cancel));
      co_return;
    }
  }
  if (fail) fail();
}

bool AdmobModule::isInterstitialReady() const { return interstitial && interstitial->isLoaded(); }

void AdmobModule::showInterstitial() {
  if (interstitial) interstitial->show();
}

void AdmobModule::loadRewardVideo() {
  // The handlers are set once, on the first call; later calls only load the next video into the
  // same object.
  if (!rewardBasedVideo) {
    rewardBasedVideo = &mNetwork->rewardedVideo();
    RewardedHandlers& h = rewardBasedVideo->handlers;
    h.loaded = [this] {
      engine::logInfo("Admob: HandleRewardBasedVideoLoaded event received");
      mRewardRetry.succeeded();
    };
    h.failedToLoad = [this](const std::string& message) {
      engine::logInfo("Admob: HandleRewardBasedVideoFailedToLoad event received with message: " + message);
      // Unlike an interstitial, this video is not destroyed by a reload, so the first retry can
      // start inside the handler. A second failure returns false and waits for tick, so the calls
      // do not nest further.
      if (mRewardRetry.failed()) loadRewardVideo();
    };
    h.opened = [this] {
      engine::logInfo("Admob: HandleRewardBasedVideoOpened event received");
      isStarted = true;
    };
    h.started = [] { engine::logInfo("Admob: HandleRewardBasedVideoStarted event received"); };
    h.rewarded = [this](double amount, const std::string& type) {
      std::ostringstream text;
      // A stream writes 10 as "10", where std::to_string would give "10.000000".
      text << amount;
      engine::logInfo("Admob: HandleRewardBasedVideoRewarded event received for " + text.str() + " " + type);
      engine::logInfo("Admob: The ad was finished completely.");
      // Cleared so that the close that follows is not taken for a cancellation.
      isStarted = false;
      runCopy(rewardVideoRewarded);
    };
    h.closed = [this] {
      engine::logInfo("Admob: HandleRewardBasedVideoClosed event received");
      engine::logInfo("Admob: The ad was closed.");
      // Still set here means the video opened but gave no reward, so the caller's cancel action
      // runs before the reload.
      if (isStarted) runCopy(rewardVideoCancelled);
      runCopy(rewardVideoClosed);
    };
    h.leftApplication = [] { engine::logInfo("Admob: HandleRewardBasedVideoLeftApplication event received"); };
  }
  const std::string* unit = platformUnit(kind(), advertisementAdmobAndroidRewardVideoId, advertisementAdmobIosRewardVideoId);
  if (unit) rewardBasedVideo->load(*unit);
}

bool AdmobModule::isRewardVideoReady() const { return rewardBasedVideo && rewardBasedVideo->isLoaded(); }

void AdmobModule::showRewardVideo() {
  if (rewardBasedVideo) rewardBasedVideo->show();
}

void AdmobModule::tick(float seconds) {
  if (mInterstitialRetry.tick(seconds)) mInterstitialReloadDue = true;
  if (mInterstitialReloadDue) {
    // Cleared before loading, because a load that fails within the call may set it again, and that
    // request must last until the next frame.
    mInterstitialReloadDue = false;
    loadInterstitial();
  }
  if (mRewardRetry.tick(seconds)) loadRewardVideo();
}

}  // namespace game
