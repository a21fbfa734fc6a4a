/*
 * Slides a tile to its new position, or grows a new one, through the engine's tweens, and keeps
 * the flag that tells when a slide is over.
 */
#include "game/board/TileAnimator.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace game {

void TileAnimator::awake() {
  oldPosition = transform().position();
  newPosition = oldPosition;
  isAnimationFinished = true;
}

void TileAnimator::animatePositionChange() {
  if (!(oldPosition == newPosition)) {
    isAnimationFinished = false;
    // Tested again in the callback, as the tile may be gone before the slide ends.
    engine::Ref<TileAnimator> self(this);
    engine::Engine::current().tweens().move(object(), newPosition, 0.05f, engine::Ease::OutSine, [self] {
      if (self) self->animationFinished();
    });
  }
  // Taken over at once, so a second call without a new target starts no second slide.
  oldPosition = newPosition;
}

void TileAnimator::entryAnimation() {
  engine::Engine::current().tweens().scale(object(), kEntryScale, 0.4f, engine::Ease::OutBack);
}

}  // namespace game
