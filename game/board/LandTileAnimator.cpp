/*
 * Runs a tile's motions as tweens and keeps isAnimationFinished false while a slide is under way,
 * so the board can wait for it.
 */
#include "game/board/LandTileAnimator.h"

#include "engine/core/Engine.h"
#include "game/audio/EffectPlayer.h"
#include "game/progression/GameSetting.h"

namespace game {

void LandTileAnimator::awake() {
  oldPosition = transform().position();
  newPosition = oldPosition;
  isAnimationFinished = true;
}

void LandTileAnimator::animatePositionChange() {
  if (!(oldPosition == newPosition)) {
    if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->moveTile, false);
    isAnimationFinished = false;
    // The tween's callback may come after this behaviour is gone, so it holds a Ref and checks it.
    engine::Ref<LandTileAnimator> self(this);
    engine::Engine::current().tweens().move(object(), newPosition, 0.1f, engine::Ease::OutSine, [self] {
      if (self) self->animationFinished();
    });
  }
  // With both positions equal, another call without a new setPosition() starts no second slide.
  oldPosition = newPosition;
}

void LandTileAnimator::entryAnimation() {
  engine::Engine::current().tweens().scale(object(), engine::Vec3::one(), 0.4f, engine::Ease::OutBack);
}

void LandTileAnimator::hideAnimation(int /*value*/) {
  object().transform().setLocalScale({0.7f, 0.7f, 0.7f});
  engine::Engine::current().tweens().scale(object(), engine::Vec3::one(), 0.4f, engine::Ease::OutBack);
}

}  // namespace game
