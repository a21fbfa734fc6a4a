// The click every button of the panels plays before it acts.
#pragma once

#include "game/audio/EffectPlayer.h"
#include "game/progression/GameSetting.h"

namespace game {

inline void playShopButtonTouch() {
  if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->buttonTouch, false);
}

}  // namespace game
