/*
 * Plays a pretend advertisement network on the desktop: ads load on a timer, are drawn over the
 * game and call the same handlers a real network would. The banner, interstitial and rewarded
 * video are thin handles over one Shared state, which records what is loaded, showing and due.
 * Calls on the handles only change that state; tick() then finishes loads, runs the video
 * countdown, calls the handlers and redraws the overlays. Presses on the drawn close buttons come
 * back through closeInterstitial() and closeVideo(). Nothing advances unless tick() runs once a
 * frame, which the driver made by installFakeAds() takes care of.
 */
#include "game/services/FakeAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Controls.h"
#include "game/services/AdsManager.h"
#include "game/base/LocalizationManager.h"
#include "game/base/LocalizedFont.h"
#include "game/base/TextFormat.h"

namespace game {

// The match is exact and case-sensitive: "slow" is accepted, "Slow" and an empty text give
// nullopt, and the caller decides what that means.
std::optional<FakeAdsMode> parseFakeAdsMode(std::string_view text) {
  if (text == "watch") return FakeAdsMode::watch;
  if (text == "noload") return FakeAdsMode::noload;
  if (text == "slow") return FakeAdsMode::slow;
  return std::nullopt;
}

namespace {

// A load in progress: due in `left` seconds, or a failure to report on the next frame.
struct Loading {
  // Negative means no load is running. Zero is a real load that ends on the next tick, so the idle
  // value must stay below zero.
  float left = -1;
  bool failDue = false;
  bool pending() const { return left >= 0 || failDue; }
};

engine::Object& control(engine::World& world, engine::Object* parent, const std::string& name, engine::Vec2 anchorMin,
                        engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size) {
  engine::Object& o = world.createObject(name, parent);
  auto& rect = o.addComponent<engine::RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.pivot = pivot;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return o;
}

engine::Object& stretched(engine::World& world, engine::Object* parent, const std::string& name) {
  return control(world, parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// The one anchor serves as both anchors and as the pivot, so the position is measured from the
// matching edge of the text itself. With anchor {0.5, 0} and position {0, 300}, the text's bottom
// edge stands 300 units above the bottom of its parent.
engine::Text& text(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                   engine::Vec2 position, engine::Vec2 size, int fontSize, engine::Color colour) {
  auto& t = control(world, &parent, name, anchor, anchor, anchor, position, size).addComponent<engine::Text>();
  t.fontSize = fontSize;
  t.bold = true;
  t.color = colour;
  t.object().addComponent<LocalizedFont>();
  return t;
}

engine::Image& picture(engine::Object& o, const std::string& sprite, bool rounded = false) {
  auto& image = o.addComponent<engine::Image>();
  image.sprite = sprite;
  image.rounded = rounded;
  return image;
}

}  // namespace

// The state behind every ad handle. The banner and the interstitial hold it by shared pointer, so
// they may outlive the network. The rewarded video is owned by this struct and therefore keeps
// only a plain reference; a shared pointer there would form a cycle that never frees.
struct FakeAdNetwork::Shared {
  FakeAdsMode mode = FakeAdsMode::watch;
  // Points at the network's public member instead of copying it, so a callback assigned after
  // construction is still heard. The network's destructor clears it.
  std::function<void(bool)>* onScreenTaken = nullptr;

  // The current banner and interstitial (the module destroys the old one before making the next).
  BannerAd* banner = nullptr;
  // Kept apart from the visible flag: the game may ask for the banner before its load ends, and
  // tick() draws it only when both hold.
  bool bannerLoaded = false;
  bool bannerVisible = false;
  Loading bannerLoad;
  InterstitialAd* interstitial = nullptr;
  bool interstitialLoaded = false;
  bool interstitialShowing = false;
  Loading interstitialLoad;
  std::unique_ptr<RewardedVideoAd> rewarded;
  bool videoLoaded = false;
  bool videoShowing = false;
  float videoLeft = 0;
  Loading videoLoad;

  // What is drawn. Made when first shown, so it lies over the scene's own interface, and again
  // after a change of scene took it away.
  engine::Ref<engine::Object> bannerRoot, interstitialRoot, videoRoot;
  engine::Ref<engine::Button> interstitialClose, videoClose;
  engine::Ref<engine::Text> videoCountdown;
  engine::Ref<engine::Slider> videoProgress;
  std::vector<engine::Ref<engine::RectTransform>> arts;
  // The picture stands between the texts at the bottom and the title at the top, as large as the
  // screen's shape leaves room for.
  static constexpr float kArtBottom = 440;
  // Both margins follow from the texts laid out in build(). The poster's line starts at 300 and is
  // 120 high, so it ends at 420, below the picture's 440. The title hangs 150 under the top edge
  // and is 90 high, so it ends at 240, inside these 270. Move a text and these need checking.
  static constexpr float kArtRoomAbove = 270;

  // Even the instant and the failing modes only mark the load here. The outcome is reported from a
  // later tick(), so load() never calls a handler before it returns.
  Loading startLoad() const {
    Loading l;
    switch (mode) {
      case FakeAdsMode::watch: l.left = 0; break;
      case FakeAdsMode::slow: l.left = kSlowLoadSeconds; break;
      case FakeAdsMode::noload: l.failDue = true; break;
    }
    return l;
  }
  // Counts a load down; true when it finished this frame, with `failed` telling how.
  static bool advance(Loading& l, float seconds, bool& failed) {
    // A due failure is reported once: the flag is cleared before returning, so the next frame
    // finds the load idle.
    if (l.failDue) {
      l.failDue = false;
      failed = true;
      return true;
    }
    if (l.left < 0) return false;
    // With two seconds to wait and frames of 0.5 seconds, the first three calls leave 1.5, 1.0 and
    // 0.5, and the fourth reaches zero and finishes. A load starting at zero finishes on its first
    // call, even if that frame lasted no time.
    l.left -= seconds;
    if (l.left > 0) return false;
    l.left = -1;
    failed = false;
    return true;
  }
  void screenTaken(bool taken) {
    if (onScreenTaken && *onScreenTaken) (*onScreenTaken)(taken);
  }

  // The flags are cleared and the screen is given back before the handler runs, so the handler
  // already sees the ad as closed and may load the next one. A second press finds nothing showing
  // and does nothing.
  void closeInterstitial() {
    if (!interstitialShowing) return;
    interstitialShowing = false;
    interstitialLoaded = false;
    screenTaken(false);
    if (interstitial) {
      // Called through a copy, because the handler may destroy the interstitial that owns the
      // original.
      auto closed = interstitial->handlers.closed;
      if (closed) closed();
    }
  }
  // Grants nothing itself: the reward is given by tick() when the countdown reaches zero. Closing
  // earlier clears the showing flag, which stops the countdown, so only the closed handler is
  // called.
  void closeVideo() {
    if (!videoShowing) return;
    videoShowing = false;
    screenTaken(false);
    auto closed = rewarded->handlers.closed;
    if (closed) closed();
  }

  void build();
  void draw();
};

namespace {

class FakeBanner : public BannerAd {
 public:
  explicit FakeBanner(std::shared_ptr<FakeAdNetwork::Shared> s) : mS(std::move(s)) { mS->banner = this; }
  ~FakeBanner() override {
    // The pointer is cleared only if it still names this banner. When a new banner is assigned
    // over the old one, the new one registers first and the old one is destroyed afterwards;
    // without the test it would wipe out its successor.
    if (mS->banner == this) mS->banner = nullptr;
  }
  void load() override { mS->bannerLoad = mS->startLoad(); }
  void show() override { mS->bannerVisible = mS->banner == this; }
  void hide() override {
    if (mS->banner == this) mS->bannerVisible = false;
  }
  // Follows what was drawn last, not what was asked for: the height is 0 while the banner is still
  // loading or a full-screen ad covers it.
  float shownHeight() const override {
    return mS->banner == this && mS->bannerRoot && mS->bannerRoot->activeSelf() ? FakeAdNetwork::kBannerHeight : 0.0f;
  }
  void destroy() override {
    if (mS->banner != this) return;
    mS->banner = nullptr;
    mS->bannerVisible = false;
    mS->bannerLoaded = false;
    mS->bannerLoad = {};
  }

 private:
  std::shared_ptr<FakeAdNetwork::Shared> mS;
};

class FakeInterstitial : public InterstitialAd {
 public:
  explicit FakeInterstitial(std::shared_ptr<FakeAdNetwork::Shared> s) : mS(std::move(s)) {
    mS->interstitial = this;
    // A loaded state left by an earlier interstitial must not carry over: each new one has to be
    // loaded before it can be shown.
    mS->interstitialLoaded = false;
  }
  ~FakeInterstitial() override {
    if (mS->interstitial == this) mS->interstitial = nullptr;
  }
  void load() override { mS->interstitialLoad = mS->startLoad(); }
  bool isLoaded() const override { return mS->interstitial == this && mS->interstitialLoaded; }
  // Ignored unless a load has finished and nothing is showing yet. The loaded flag stays set
  // during the showing and is cleared on closing, so each load is good for one showing.
  void show() override {
    if (!isLoaded() || mS->interstitialShowing) return;
    mS->interstitialShowing = true;
    mS->screenTaken(true);
    if (handlers.opened) handlers.opened();
  }
  void destroy() override {
    if (mS->interstitial != this) return;
    mS->interstitial = nullptr;
    mS->interstitialLoaded = false;
    mS->interstitialLoad = {};
    // Destroying the ad while it is on screen must give the screen back, or the game underneath
    // would stay held. The closed handler is not called on this path.
    if (mS->interstitialShowing) {
      mS->interstitialShowing = false;
      mS->screenTaken(false);
    }
  }

 private:
  std::shared_ptr<FakeAdNetwork::Shared> mS;
};

class FakeRewardedVideo : public RewardedVideoAd {
 public:
  explicit FakeRewardedVideo(FakeAdNetwork::Shared& s) : mS(s) {}
  void load(const std::string&) override {
    // A repeated call neither restarts a running load nor discards a video that is ready.
    if (mS.videoLoaded || mS.videoLoad.pending()) return;
    mS.videoLoad = mS.startLoad();
  }
  bool isLoaded() const override { return mS.videoLoaded; }
  void show() override {
    if (!mS.videoLoaded || mS.videoShowing) return;
    // The loaded video is used up as soon as it starts, so the next one can be loaded while this
    // one plays. The test on the showing flag then keeps that next one from starting over the
    // current one.
    mS.videoLoaded = false;
    mS.videoShowing = true;
    mS.videoLeft = kVideoSecondsFor();
    mS.screenTaken(true);
    if (handlers.opened) handlers.opened();
    if (handlers.started) handlers.started();
  }

 private:
  static float kVideoSecondsFor() { return FakeAdNetwork::kVideoSeconds; }
  FakeAdNetwork::Shared& mS;
};

}  // namespace

// Makes whichever overlays are missing, each inactive; draw() decides which are seen. A reference
// is empty before the first build and again after a scene change took the object away, so calling
// this every frame costs three tests once all exist.
void FakeAdNetwork::Shared::build() {
  engine::World& world = engine::Engine::current().world();
  const engine::Color ink{1, 1, 1, 1};
  if (!bannerRoot) {
    // A full-width strip along the bottom edge, like the phone's adaptive banner.
    engine::Object& root = control(world, nullptr, "FakeAdBanner", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBannerHeight});
    picture(root, "Pictures/FakeAdBanner");
    text(world, root, "Caption", {0.5f, 0.5f}, {60, 18}, {720, 60}, 40, ink).text = L("Ads_Fake_Banner_Title");
    text(world, root, "Line", {0.5f, 0.5f}, {60, -34}, {720, 44}, 28, {0.85f, 0.95f, 1, 1}).text = L("Ads_Fake_Banner_Line");
    root.setActive(false);
    bannerRoot = root;
  }
  auto fullScreen = [&](const std::string& name, const std::string& art, const std::string& titleKey,
                        engine::Ref<engine::Button>& close) -> engine::Object& {
    engine::Object& root = stretched(world, nullptr, name);
    picture(root, "Textures/UI/Backdrop").color = {0.75f, 0.75f, 0.85f, 1};
    // The advertisement holds the whole screen: a press anywhere lands on it, not on the game. (A
    // clear control, so no button frame is drawn around the screen.)
    engine::Object& blocker = stretched(world, &root, "Blocker");
    blocker.addComponent<engine::Image>().color = {0, 0, 0, 0};
    blocker.addComponent<engine::Button>();
    text(world, root, "Title", {0.5f, 1}, {0, -150}, {900, 90}, 56, ink).text = L(titleKey);
    engine::Object& art0 = control(world, &root, "Art", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, kArtBottom}, {860, 860});
    picture(art0, art, true);
    // The picture's size here is only a starting value; draw() resizes each one recorded in this
    // list to fit the screen.
    arts.push_back(art0.getComponent<engine::RectTransform>());
    // Created after the blocker, so it lies over it and still receives its own presses.
    engine::Object& x = control(world, &root, "Close", {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {120, 120});
    x.addComponent<engine::Image>().color = {0, 0, 0, 0};
    close = x.addComponent<engine::Button>();
    picture(stretched(world, &x, "Mark"), "Pictures/FakeAdClose");
    root.setActive(false);
    return root;
  };
  if (!interstitialRoot) {
    engine::Object& root = fullScreen("FakeAdInterstitial", "Pictures/FakeAdPoster", "Ads_Fake_Interstitial_Title",
                                      interstitialClose);
    text(world, root, "Line", {0.5f, 0}, {0, 300}, {900, 120}, 40, ink).text = L("Ads_Fake_Interstitial_Line");
    interstitialClose->onClick.addListener([this] { closeInterstitial(); });
    interstitialRoot = root;
  }
  if (!videoRoot) {
    engine::Object& root = fullScreen("FakeAdVideo", "Pictures/FakeAdVideo", "Ads_Fake_Video_Title", videoClose);
    videoCountdown = text(world, root, "Countdown", {0.5f, 0}, {0, 330}, {900, 80}, 48, ink);
    engine::Object& bar = control(world, &root, "Progress", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 260}, {820, 34});
    videoProgress = bar.addComponent<engine::Slider>();
    // The bar only displays progress; the player must not be able to drag it.
    videoProgress->interactable = false;
    videoClose->onClick.addListener([this] { closeVideo(); });
    videoRoot = root;
  }
}

void FakeAdNetwork::Shared::draw() {
  const bool anything = bannerVisible || interstitialShowing || videoShowing;
  // Until the first ad is shown nothing is built at all. Once overlays exist the function has to
  // carry on even with nothing to show, since that is how they get hidden again.
  if (!anything && !bannerRoot && !interstitialRoot && !videoRoot) return;  // nothing shown yet
  if (anything) build();
  // A full-screen ad hides the banner without touching the request for it, so the banner returns
  // by itself when the ad closes.
  if (bannerRoot) bannerRoot->setActive(bannerVisible && !interstitialShowing && !videoShowing);
  if (interstitialRoot) interstitialRoot->setActive(interstitialShowing);
  if (videoRoot) videoRoot->setActive(videoShowing);
  if (interstitialShowing || videoShowing) {
    const engine::Input& in = engine::Engine::current().input();
    const engine::CanvasLayout layout(in.screenWidth(), in.screenHeight());
    const float canvasHeight = static_cast<float>(in.screenHeight()) / layout.scale();
    // The square picture takes the height left between the margins. A canvas 1920 units high
    // leaves 1210, cut to 860; one of 1300 gives 590; below 950 the side stays at 240.
    const float side = std::clamp(canvasHeight - kArtBottom - kArtRoomAbove, 240.0f, 860.0f);
    for (auto& art : arts) {
      // Entries whose picture went with an earlier scene are empty and are passed over.
      if (art) art->sizeDelta = {side, side};
    }
  }
  if (videoShowing && videoCountdown) {
    // Rounding up keeps the display in step with the wait: 4.2 seconds left reads 5, the last
    // second reads 1, and the closing text appears only at exactly zero.
    videoCountdown->text = videoLeft > 0
                               ? formatText(L("Ads_Fake_Video_Countdown"), {static_cast<int>(std::ceil(videoLeft))})
                               : L("Ads_Fake_Video_Done");
  }
  // With 2 of the 5 seconds left the bar stands at 0.6.
  if (videoShowing && videoProgress) videoProgress->setValue(1.0f - videoLeft / kVideoSeconds);
}

FakeAdNetwork::FakeAdNetwork(FakeAdsMode mode) : mMode(mode), mShared(std::make_shared<Shared>()) {
  mShared->mode = mode;
  mShared->onScreenTaken = &onScreenTaken;
  mShared->rewarded = std::make_unique<FakeRewardedVideo>(*mShared);
}

// Ads still held by the game keep the shared state alive after the network is gone. Without this,
// closing one would call through a pointer into the destroyed network.
FakeAdNetwork::~FakeAdNetwork() { mShared->onScreenTaken = nullptr; }

void FakeAdNetwork::initialize(const std::string& appId) {
  engine::logInfo("the test advertisement network starts for " + appId);
}

std::unique_ptr<BannerAd> FakeAdNetwork::createBanner(const std::string&) {
  return std::make_unique<FakeBanner>(mShared);
}

std::unique_ptr<InterstitialAd> FakeAdNetwork::createInterstitial(const std::string&) {
  return std::make_unique<FakeInterstitial>(mShared);
}

RewardedVideoAd& FakeAdNetwork::rewardedVideo() { return *mShared->rewarded; }

// The flags are updated before the handlers run, so a handler that shows the ad at once finds it
// loaded. The handlers are copied first, since one of them may destroy the ad it belongs to.
void FakeAdNetwork::tick(float seconds) {
  Shared& s = *mShared;
  bool failed = false;
  if (s.banner && Shared::advance(s.bannerLoad, seconds, failed)) {
    s.bannerLoaded = !failed;
    auto h = s.banner->handlers;
    if (failed && h.failedToLoad) h.failedToLoad(kNoFillMessage);
    if (!failed && h.loaded) h.loaded();
  }
  // The pointer is tested here and not at the top, because the banner's handlers have just run and
  // may have changed it.
  if (s.interstitial && Shared::advance(s.interstitialLoad, seconds, failed)) {
    s.interstitialLoaded = !failed;
    auto h = s.interstitial->handlers;
    if (failed && h.failedToLoad) h.failedToLoad(kNoFillMessage);
    if (!failed && h.loaded) h.loaded();
  }
  if (Shared::advance(s.videoLoad, seconds, failed)) {
    s.videoLoaded = !failed;
    auto h = s.rewarded->handlers;
    if (failed && h.failedToLoad) h.failedToLoad(kNoFillMessage);
    if (!failed && h.loaded) h.loaded();
  }
  if (s.videoShowing && s.videoLeft > 0) {
    // Clamping to zero makes the exact comparison below reliable, and the outer test for time left
    // means the reward is given once. The video then stays on screen until it is closed.
    s.videoLeft = std::max(0.0f, s.videoLeft - seconds);
    if (s.videoLeft == 0) {
      auto rewarded = s.rewarded->handlers.rewarded;
      if (rewarded) rewarded(1, "Reward");
    }
  }
  // The banner strip shows only while loaded.
  const bool keepBanner = s.bannerVisible;
  // Narrowed only for the drawing and put back afterwards, so a banner asked for before its load
  // ended appears as soon as the load succeeds.
  s.bannerVisible = keepBanner && s.bannerLoaded;
  s.draw();
  s.bannerVisible = keepBanner;
}

bool FakeAdNetwork::bannerVisible() const { return mShared->bannerRoot && mShared->bannerRoot->activeSelf(); }
bool FakeAdNetwork::interstitialShowing() const { return mShared->interstitialShowing; }
bool FakeAdNetwork::videoShowing() const { return mShared->videoShowing; }
float FakeAdNetwork::videoSecondsLeft() const { return mShared->videoLeft; }

// The overlays are built by the tick after show(), so on a first showing there is no button until
// that tick has run.
engine::Button* FakeAdNetwork::closeButton() const {
  if (mShared->videoShowing) return mShared->videoClose.get();
  if (mShared->interstitialShowing) return mShared->interstitialClose.get();
  return nullptr;
}

engine::Text* FakeAdNetwork::videoCountdownText() const { return mShared->videoCountdown.get(); }

void FakeAdDriver::update() {
  if (network) network->tick(engine::Engine::current().time().deltaTime());
}

// The callback is set before the ad manager receives the network, so it is in place for the first
// ad. The driver's object survives scene changes and shares ownership of the network, which keeps
// both running even if the caller drops the returned pointer.
std::shared_ptr<FakeAdNetwork> installFakeAds(FakeAdsMode mode, std::function<void(bool)> onScreenTaken) {
  auto network = std::make_shared<FakeAdNetwork>(mode);
  network->onScreenTaken = std::move(onScreenTaken);
  AdsManager::instance()->useNetwork(network, engine::RuntimePlatform::Android);
  engine::Object& holder = engine::Engine::current().world().createObject("FakeAdDriver");
  holder.dontDestroyOnLoad();
  holder.addComponent<FakeAdDriver>().network = network;
  return network;
}

}  // namespace game
