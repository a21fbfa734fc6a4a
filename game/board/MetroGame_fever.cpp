// Fever time and the full-screen advertisement cadence. Every few minutes of server time the fever
// button lights up for 30 seconds; watching a rewarded video from it grants one random board item.
// A full-screen advertisement is asked for at the first new game of a run and then at every
// second new game.
#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "game/audio/EffectPlayer.h"
#include "game/rules/BoardItems.h"
#include "game/board/MetroGame.h"
#include "game/progression/GameSetting.h"
#include "game/services/AdsManager.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/base/TextFormat.h"
#include "game/base/YieldInstructionCache.h"
#include "game/base/LocalizationManager.h"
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

engine::Routine MetroGame::UpdateCompensationAds() {
  feverClock = {};
  feverClock.feaverAnimator = feaverObject ? feaverObject->getComponent<engine::Animator>() : nullptr;
  if (feaverButton) {
    feaverButton->onClick.addListener([this] { OnClickFeaver(); });
  }
  // The scene opens out of fever: the button cannot be pressed and the sign is dark until the
  // first window opens.
  SwitchFeaver(false);
  co_await YieldInstructionCache::WaitForSeconds(1);
  for (;;) {
    FeverTick(serverNow());
    co_await YieldInstructionCache::WaitForSeconds(1);
  }
}

void MetroGame::FeverTick(std::int64_t now) {
  FeverClock& f = feverClock;
  if (!f.preShowAdsDatetime) f.preShowAdsDatetime = now;
  const double elapsed = static_cast<double>(now - *f.preShowAdsDatetime) / 1000.0;
  if (feaverTimeText) {
    // The fever count carries its unit, like the waiting time.
    feaverTimeText->text = f.isFeaver
                               ? formatText(L("Fever_Time_Left"), {wholeSeconds(f.showAdsIntervalSeconds + kFeverWindowSeconds - elapsed)})
                               : formatText(L("Fever_Remain_Time"), {wholeSeconds(f.showAdsIntervalSeconds - elapsed)});
  }
  if (!f.isFeaver && elapsed >= f.showAdsIntervalSeconds) SwitchFeaver(true);
  // After a long absence the window is already over: fever goes on and straight off again, and a
  // new waiting period begins.
  if (f.isFeaver && elapsed >= f.showAdsIntervalSeconds + kFeverWindowSeconds) {
    f.preShowAdsDatetime = now;
    f.showAdsIntervalSeconds = static_cast<double>(feverDraw ? feverDraw(3, 6) : engine::Random::shared().range(3, 7)) * 60;
    SwitchFeaver(false);
  }
}

void MetroGame::SwitchFeaver(bool on) {
  feverClock.isFeaver = on;
  if (feaverButton) {
    feaverButton->setEnabled(on);
    // Out of fever the button is drawn dimmed, so the player sees it waits.
    feaverButton->interactable = on;
  }
  if (feverClock.feaverAnimator) feverClock.feaverAnimator->setInteger("LitFX bool", on ? 1 : 0);
  if (feaverHandObject) feaverHandObject->setActive(on);
}

void MetroGame::OnClickFeaver() {
  if (!feverClock.isFeaver || isSelectionMode) return;
  playButtonTouch();
  Popup* popup = Popup::instance.get();
  if (!popup) return;
  const engine::Ref<MetroGame> self(this);
  // The next waiting period after a video that ended, watched or not: 5 to 10 minutes.
  auto restartPeriod = [self] {
    if (!self) return;
    self->feverClock.preShowAdsDatetime = serverNow();
    const int minutes = self->feverDraw ? self->feverDraw(5, 10) : engine::Random::shared().range(5, 11);
    self->feverClock.showAdsIntervalSeconds = static_cast<double>(minutes) * 60;
    self->SwitchFeaver(false);
  };
  auto success = [self, restartPeriod] {
    if (!self) return;
    restartPeriod();
    UserData& record = self->userData;
    switch (self->feverDraw ? self->feverDraw(0, 2) : engine::Random::shared().range(0, 3)) {
      case 2:
        record.deleteBlockItemCount = addCapped(record.deleteBlockItemCount, 1);
        self->ShowGetItemPopup(ItemType::Ban);
        break;
      case 1:
        record.deleteGroupItemCount = addCapped(record.deleteGroupItemCount, 1);
        self->ShowGetItemPopup(ItemType::Trim);
        break;
      default:
        record.changeBlockItemCount = addCapped(record.changeBlockItemCount, 1);
        self->ShowGetItemPopup(ItemType::Change);
        break;
    }
    self->UpdateItemCountText();
    self->SaveData(true, nullptr);
    AdsManager::instance()->loadRewardVideos();
  };
  // No video could be shown: fever stays on and its window keeps running, so the player may try
  // again.
  auto fail = [] {
    noticeClosedByConfirm("Popup_Ads_Fail_Description");
    AdsManager::instance()->loadRewardVideos();
  };
  auto cancel = [restartPeriod] {
    restartPeriod();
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

void MetroGame::CheckAndShowFullScreenAds(int currentDay) {
  if (currentDay > 1 && preDayOfShowAds == 0) preDayOfShowAds = currentDay - 1;
  if (showInterval == 0) showInterval = 1;
  if (currentDay >= preDayOfShowAds + showInterval) {
    showInterval = 1;
    // The record's day is already one ahead, so the next request comes two new games later.
    preDayOfShowAds = userData.day;
    AdsManager::instance()->requestInterstitialAny();
  }
}

}  // namespace game
