// The motion of a tile object: the short slide toward the cell a move sends its tile to, the
// grow-in of a new tile and the pop of a merge.
#pragma once

#include "engine/core/Math.h"
#include "game/board/ManagerBase.h"

namespace game {

class LandTileAnimator : public ManagerBase {
 public:
  engine::Vec3 oldPosition;
  engine::Vec3 newPosition;
  bool isAnimationFinished = true;

  void awake() override;

  void setPosition(engine::Vec3 source, engine::Vec3 target) {
    oldPosition = source;
    newPosition = target;
  }
  // Slides to newPosition in 0.1 s (with the slide sound) when the positions differ.
  void animatePositionChange();
  bool isFinished() const { return isAnimationFinished; }
  void animationFinished() { isAnimationFinished = true; }
  void entryAnimation();
  // The merge pop; the value is not used.
  void hideAnimation(int value);
};

}  // namespace game
