// Where the stand-alone board's overlay and board stand for a screen of any shape. The canvas has
// the screen's own shape with 1080 units across its shorter side, so texts keep one size on every
// window. A tall screen stacks the header (title, score, best, the two buttons) above the board
// and the solver panel below it; a wide or square one puts the board at the left and the header
// and panel in a column beside it, whichever leaves the board larger.
#pragma once

#include "engine/ui/ImmediateGui.h"

namespace game {

struct StandaloneLayout {
  engine::Vec2 canvas;
  engine::CanvasRect title, hint;
  engine::CanvasRect scoreBox, scoreCaption, scoreValue;
  engine::CanvasRect bestBox, bestCaption, bestValue;
  engine::CanvasRect newGame, solverSwitch;
  engine::CanvasRect depthLabel, depthSlider, intervalLabel, intervalSlider, solverButton;
  engine::CanvasRect board;  // the square the board's background fills
  engine::CanvasRect gameOverPicture, gameOverBanner;
  int titleSize = 88;
  int bannerSize = 120;
  bool sideBySide = false;
};

StandaloneLayout standaloneLayout(int screenWidth, int screenHeight);

}  // namespace game
