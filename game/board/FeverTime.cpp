#include "game/board/FeverTime.h"

#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "game/base/LocalizationManager.h"
#include "game/base/TextFormat.h"
#include "game/base/YieldInstructionCache.h"
#include "game/services/AdsManager.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/ui/Popup.h"

namespace game {
namespace {

constexpr double kFeverWindowSeconds = 30;

std::int64_t serverNow() { return GlobalTimeServerManager::instance()->GetRealTime(); }

// Seconds shown on the countdown: cut toward zero, as a whole number.
std::string wholeSeconds(double seconds) { return std::to_string(static_cast<long long>(std::trunc(seconds))); }

void noticeClosedByConfirm(const std::string& descriptionKey) {
  Popup* popup = Popup::instance.get();
  if (!popup) return;
  popup->ShowNotice(L("Popup_Notice_Title"), L(descriptionKey),
                    [](int handle, const std::vector<std::any>&) {
                      if (Popup::instance) Popup::instance->HideNotice(handle);
                    },
                    nullptr);
}

}  // namespace

int FeverTime::draw(int min, int maxIncluded) {
  return feverDraw ? feverDraw(min, maxIncluded) : engine::Random::shared().range(min, maxIncluded + 1);
}

engine::Routine FeverTime::run() {
  mClock = {};
  mClock.feaverAnimator = feaverObject ? feaverObject->getComponent<engine::Animator>() : nullptr;
  if (feaverButton) {
    feaverButton->onClick.addListener([this] { onButton(); });
  }
  // The scene opens out of fever: the button cannot be pressed and the sign is dark until the
  // first window opens.
  switchTo(false);
  co_await YieldInstructionCache::WaitForSeconds(1);
  for (;;) {
    tick(serverNow());
    co_await YieldInstructionCache::WaitForSeconds(1);
  }
}

void FeverTime::tick(std::int64_t now) {
  FeverClock& f = mClock;
  if (!f.preShowAdsDatetime) f.preShowAdsDatetime = now;
  const double elapsed = static_cast<double>(now - *f.preShowAdsDatetime) / 1000.0;
  if (feaverTimeText) {
    // The fever count carries its unit, like the waiting time.
    feaverTimeText->text = f.isFeaver
                               ? formatText(L("Fever_Time_Left"), {wholeSeconds(f.showAdsIntervalSeconds + kFeverWindowSeconds - elapsed)})
                               : formatText(L("Fever_Remain_Time"), {wholeSeconds(f.showAdsIntervalSeconds - elapsed)});
  }
  if (!f.isFeaver && elapsed >= f.showAdsIntervalSeconds) switchTo(true);
  // After a long absence the window is already over: fever goes on and straight off again, and a
  // new waiting period begins.
  if (f.isFeaver && elapsed >= f.showAdsIntervalSeconds + kFeverWindowSeconds) {
    f.preShowAdsDatetime = now;
    f.showAdsIntervalSeconds = static_cast<double>(draw(3, 6)) * 60;
    switchTo(false);
  }
}

void FeverTime::switchTo(bool on) {
  mClock.isFeaver = on;
  if (feaverButton) {
    feaverButton->setEnabled(on);
    // Out of fever the button is drawn dimmed, so the player sees it waits.
    feaverButton->interactable = on;
  }
  if (mClock.feaverAnimator) mClock.feaverAnimator->setInteger("LitFX bool", on ? 1 : 0);
  if (feaverHandObject) feaverHandObject->setActive(on);
}

void FeverTime::restartPeriod() {
  mClock.preShowAdsDatetime = serverNow();
  mClock.showAdsIntervalSeconds = static_cast<double>(draw(5, 10)) * 60;
  switchTo(false);
}

void FeverTime::onButton() {
  if (!mClock.isFeaver || mBoard.itemArmed()) return;
  mBoard.buttonTouch();
  Popup* popup = Popup::instance.get();
  if (!popup) return;
  const std::weak_ptr<FeverTime*> alive = mAlive;
  auto success = [alive] {
    auto self = alive.lock();
    if (!self) return;
    FeverTime& fever = **self;
    fever.restartPeriod();
    switch (fever.draw(0, 2)) {
      case 2: fever.mBoard.grantItem(ItemType::Ban); break;
      case 1: fever.mBoard.grantItem(ItemType::Trim); break;
      default: fever.mBoard.grantItem(ItemType::Change); break;
    }
    AdsManager::instance()->loadRewardVideos();
  };
  // No video could be shown: fever stays on and its window keeps running, so the player may try
  // again.
  auto fail = [] {
    noticeClosedByConfirm("Popup_Ads_Fail_Description");
    AdsManager::instance()->loadRewardVideos();
  };
  auto cancel = [alive] {
    if (auto self = alive.lock()) (*self)->restartPeriod();
    noticeClosedByConfirm("Popup_Ads_Cancel_Description");
    AdsManager::instance()->loadRewardVideos();
  };
  popup->ShowFeaver(
      [success, fail, cancel](int handle, const std::vector<std::any>&) {
        if (Popup::instance) Popup::instance->HideFeaver(handle);
        AdsManager::instance()->requestRewardVideoTarget(AdsType::Admob, success, fail, cancel);
      },
      [](int handle, const std::vector<std::any>&) {
        if (Popup::instance) Popup::instance->HideFeaver(handle);
      });
}

void FeverTime::checkAndShowFullScreenAds(int currentDay) {
  if (currentDay > 1 && preDayOfShowAds == 0) preDayOfShowAds = currentDay - 1;
  if (showInterval == 0) showInterval = 1;
  if (currentDay >= preDayOfShowAds + showInterval) {
    showInterval = 1;
    // The record's day is already one ahead, so the next request comes two new games later.
    preDayOfShowAds = mBoard.businessDay();
    AdsManager::instance()->requestInterstitialAny();
  }
}

}  // namespace game
