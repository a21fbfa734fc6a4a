// The motion of a stand-alone board's tile object: the quick slide a move gives it and the
// grow-in of a new tile.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

class TileAnimator : public engine::Behaviour {
 public:
  engine::Vec3 oldPosition;
  engine::Vec3 newPosition;
  bool isAnimationFinished = true;

  // The full size a tile grows to when it enters.
  static constexpr engine::Vec3 kEntryScale{1.28f, 1.28f, 0.1f};

  void awake() override;

  void setPosition(engine::Vec3 source, engine::Vec3 target) {
    oldPosition = source;
    newPosition = target;
  }
  // Slides to newPosition in 0.05 s with a sine ease-out (silently) when the positions differ;
  // the animation counts as unfinished until the slide ends.
  void animatePositionChange();
  bool isFinished() const { return isAnimationFinished; }
  void animationFinished() { isAnimationFinished = true; }
  // Grows the tile to kEntryScale in 0.4 s with a back ease-out.
  void entryAnimation();
};

}  // namespace game
