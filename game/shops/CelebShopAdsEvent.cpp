/*
 * Runs a shop button that gives celebrity points for watching a rewarded video and then stays
 * locked for a fixed time. The points are credited when the player confirms, before the video is
 * requested, and are withdrawn if the video fails or is cancelled. A completed video stores the
 * server's time in the player's record, and a routine compares that time with the server clock
 * once a second to update the button and its countdown.
 */
#include "game/shops/CelebShopAdsEvent.h"

#include <cstdio>

#include "game/audio/EffectPlayer.h"
#include "game/progression/BoardLink.h"
#include "game/progression/GameSetting.h"
#include "game/services/AdsManager.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/base/YieldInstructionCache.h"
#include "game/shops/LCShop.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"
#include "game/base/TextFormat.h"

namespace game {
namespace {

RecordDate serverNow() { return RecordDate::fromUnixMilliseconds(GlobalTimeServerManager::instance()->GetRealTime()); }

void closeNotice(int handle, const std::vector<std::any>&) {
  if (Popup::instance) Popup::instance->HideNotice(handle);
}

}  // namespace

// Drops the fraction of a second and lets minutes run past 59: 125900 ms gives 125 s and "02:05",
// and 3725000 ms gives "62:05". During the last second of a lock the text is "00:00" while the
// button is still locked.
std::string CelebShopAdsEvent::countdown(std::int64_t millisecondsLeft) {
  const std::int64_t seconds = millisecondsLeft / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  return text;
}

// The lock time is read from the record before the first check, so a lock from an earlier run
// still holds. Setting started last keeps an earlier onEnable from starting the routine before
// that time is known.
void CelebShopAdsEvent::start() {
  if (BoardLink* board = BoardLink::current()) lastShowAdsDatetime = RecordDate::parse(board->record().lastShopAdsShowDatetime);
  if (buttonAds) {
    // The listener holds a Ref and tests it, so a click that comes after the component is gone
    // does nothing.
    buttonAds->onClick.addListener([self = engine::Ref<CelebShopAdsEvent>(this)] {
      if (!self) return;
      if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->buttonTouch, false);
      self->offer();
    });
  }
  started = true;
  shown();
}

void CelebShopAdsEvent::onEnable() {
  if (started) shown();
}

void CelebShopAdsEvent::onDisable() { stopRoutine("checkRoutine"); }

void CelebShopAdsEvent::shown() {
  // Stopping first keeps a single check loop running however often the panel is shown.
  stopRoutine("checkRoutine");
  startRoutine("checkRoutine", checkRoutine());
  AdsManager::instance()->loadRewardVideos();
}

engine::Routine CelebShopAdsEvent::checkRoutine() {
  for (;;) {
    check();
    co_await YieldInstructionCache::WaitForSeconds(1);
  }
}

// Brings the button, captions and countdown in line with the clock. The lock ends at the exact
// target: when now equals target the button is usable again.
void CelebShopAdsEvent::check() {
  const std::int64_t now = serverNow().millisecondsSinceMinimum();
  const std::int64_t target = lastShowAdsDatetime.millisecondsSinceMinimum() + kLockMilliseconds;
  engine::Image* image = buttonAds ? buttonAds->object().getComponent<engine::Image>() : nullptr;
  const bool waiting = now < target;
  if (buttonFace) buttonFace->color = waiting ? waitingFaceColour : faceColour;
  if (watchCaption) watchCaption->setActive(!waiting);
  if (waitCaption) waitCaption->setActive(waiting);
  if (!waiting) {
    if (image) image->color = {1, 1, 1, 1};
    if (buttonAds) buttonAds->interactable = true;
    if (remainTimeText) remainTimeText->object().setActive(false);
    return;
  }
  if (image) image->color = {1, 1, 1, 50.0f / 255.0f};
  if (buttonAds) buttonAds->interactable = false;
  if (remainTimeText) {
    remainTimeText->text = countdown(target - now);
    remainTimeText->object().setActive(true);
  }
}

// Only asks the question. The record stays untouched until the player accepts and confirm runs.
void CelebShopAdsEvent::offer() {
  Popup* popup = Popup::instance.get();
  if (!popup) return;
  popup->ShowNotice(L("Popup_Notice_Title"), formatText(L("Popup_Ads_Description"), {static_cast<long long>(addPoints)}),
                    [self = engine::Ref<CelebShopAdsEvent>(this)](int handle, const std::vector<std::any>&) {
                      if (self) self->confirm(handle);
                    },
                    closeNotice);
}

void CelebShopAdsEvent::confirm(int handle) {
  BoardLink* board = BoardLink::current();
  if (!board) return;
  board->record().celebrity = addCapped(board->record().celebrity, addPoints);
  if (Popup::instance) Popup::instance->HideNotice(handle);
  // The network may need a few seconds to find a video: the player sees the wait at once.
  const int waiting = Popup::instance ? Popup::instance->ShowWaitingPopup() : -1;
  auto endWait = [waiting] {
    if (Popup::instance && waiting >= 0) Popup::instance->HideWaitingPopup(waiting);
  };
  engine::Ref<CelebShopAdsEvent> self(this);
  AdsManager::instance()->requestRewardVideoTarget(
      AdsType::Admob,
      [self, endWait] {
        endWait();
        // The board is looked up again because the answer comes later, when the one seen at
        // confirmation may be gone.
        BoardLink* b = BoardLink::current();
        if (!b) return;
        b->UpdateCoins();
        if (engine::Object* panel = b->shopPanel())
          if (LCShop* shop = panel->getComponent<LCShop>()) shop->UpdateInfo();
        // One clock reading serves both the running lock and the saved one. The record is updated
        // even if this component no longer exists; only the member needs self.
        const RecordDate now = serverNow();
        if (self) self->lastShowAdsDatetime = now;
        b->record().lastShopAdsShowDatetime = now.format();
        b->SaveData(true, nullptr);
        AdsManager::instance()->loadRewardVideos();
      },
      [points = addPoints, endWait] {
        endWait();
        withdraw(points, "Popup_Ads_Fail_Description");
      },
      [points = addPoints, endWait] {
        endWait();
        withdraw(points, "Popup_Ads_Cancel_Description");
      });
}

// Works without the component, taking the points as an argument, so it can run after the panel is
// gone. It leaves the lock time alone, so the player can try again at once, and it requests a new
// video for that.
void CelebShopAdsEvent::withdraw(int points, const char* descriptionKey) {
  BoardLink* board = BoardLink::current();
  if (!board) return;
  board->record().celebrity = addCapped(board->record().celebrity, -static_cast<long long>(points));
  if (Popup::instance) Popup::instance->ShowNotice(L("Popup_Notice_Title"), L(descriptionKey), closeNotice, nullptr);
  board->SaveData(true, nullptr);
  AdsManager::instance()->loadRewardVideos();
}

}  // namespace game
