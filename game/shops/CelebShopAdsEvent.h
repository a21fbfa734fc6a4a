// The coin page's video offer: celebrity points for watching a rewarded video, then locked for 30
// minutes of server time with a countdown. The lock's start is kept in the player record, so it
// survives a restart.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Controls.h"
#include "game/base/RecordDate.h"

namespace game {

class CelebShopAdsEvent : public engine::Behaviour {
 public:
  static constexpr std::int64_t kLockMilliseconds = 30LL * 60 * 1000;

  engine::Ref<engine::Button> buttonAds;
  engine::Ref<engine::Text> remainTimeText;
  // The button's face and its two captions: "watch" while a video may be had, "next video in"
  // beside the time left while it waits (the face then dimmed, so it does not look pressable).
  engine::Ref<engine::Image> buttonFace;
  engine::Ref<engine::Object> watchCaption, waitCaption;
  engine::Color faceColour = engine::Color::white(), waitingFaceColour{0.3f, 0.26f, 0.42f, 1};
  RecordDate lastShowAdsDatetime;
  int addPoints = 20;
  bool started = false;

  void start() override;
  void onEnable() override;
  void onDisable() override;

  // One pass of the check: available, or faint and disabled with the time left.
  void check();
  // The countdown "MM:SS" for this many milliseconds left.
  static std::string countdown(std::int64_t millisecondsLeft);

 private:
  void shown();
  engine::Routine checkRoutine();
  void offer();
  void confirm(int handle);
  // The video did not reward: the credited points go again (even when the shop has closed since).
  static void withdraw(int points, const char* descriptionKey);
};

}  // namespace game
