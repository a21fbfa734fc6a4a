// The stand-alone board's overlay, drawn in immediate mode on the 1080 x 1920 reference canvas:
// score, best, title, the new-game button, the game-over banner and the solver panel.
#include <cstdio>

#include "game/board/Game.h"
#include "game/board/ScoreManager.h"

namespace game {
namespace {

using engine::CanvasRect;

constexpr CanvasRect kScoreRect{532, 110, 100, 100};
constexpr CanvasRect kBestRect{647, 110, 100, 100};
constexpr CanvasRect kTitleRect{280, 110, 200, 200};
constexpr CanvasRect kNewGameRect{618, 150, 200, 64};
constexpr CanvasRect kGameOverPictureRect{277, 226, 472, 472};
constexpr CanvasRect kGameOverBannerRect{320, 310, 400, 300};
constexpr CanvasRect kSolverSwitchRect{50, 100, 150, 100};
constexpr CanvasRect kDepthLabelRect{50, 230, 150, 30};
constexpr CanvasRect kDepthSliderRect{50, 260, 150, 40};
constexpr CanvasRect kIntervalLabelRect{50, 300, 150, 30};
constexpr CanvasRect kIntervalSliderRect{50, 330, 150, 40};
constexpr CanvasRect kSolverButtonRect{50, 400, 150, 100};

const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// std::to_string would print six decimals; this shows 0.2 as 0.20.
std::string twoDecimals(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

}  // namespace

void Game::onGUI(engine::ImmediateGui& gui) {
  // Has to come before any drawing, because the rectangles above are in units of this reference
  // canvas.
  gui.beginCanvas(nativeWidth, nativeHeight);

  const engine::GuiStyle scoreStyle{20, true, engine::Color::black()};
  gui.label(kScoreRect, ScoreManager::formatD7(score), scoreStyle);
  gui.label(kBestRect, ScoreManager::formatD7(best), scoreStyle);
  gui.label(kTitleRect, title, {80, true, engine::Color::black()});

  const bool newGame = gui.textureButton(kNewGameRect, buttonTexture);
  if (newGame) {
    // The loaded state clears the grid and deals the tiles on the next update; the score is zeroed
    // here, and best is left alone.
    score = 0;
    resetGrid();
    gameState = GameStates::loaded;
  }
  if (gameState == GameStates::over && !newGame) {
    gui.texture(kGameOverPictureRect, backgroundTexture, 0.5f);
    gui.label(kGameOverBannerRect, "GAME OVER", {128, true, kGrey});
    // A finished game stops the solver and closes its panel.
    solver = false;
    solver1 = false;
  }

  // The caption follows the solver, but the click flips the panel. With the solver idle it only
  // opens or closes the panel, and play starts from the panel's own button; with the solver
  // running it also stops it.
  if (gui.button(kSolverSwitchRect, solver ? "Turn AI off" : "Turn AI on")) {
    solver1 = !solver1;
    if (solver) solver = false;
  }
  if (solver1) drawSolverPanel(gui);
}

void Game::drawSolverPanel(engine::ImmediateGui& gui) {
  const engine::GuiStyle panelStyle{18, false, kGrey};
  // The label shows the truncated slider value as it was before this draw's drag. At 0.7 it reads
  // 0, while searchDepth still searches 1 turn.
  gui.label(kDepthLabelRect, "KI calc. depth: " + std::to_string(static_cast<int>(sliderDepth)), panelStyle);
  sliderDepth = gui.horizontalSlider(kDepthSliderRect, sliderDepth, 0, kMaxSliderDepth);
  gui.label(kIntervalLabelRect, "Timestep: " + twoDecimals(solverInterval), panelStyle);
  // At 0 the solver plays on every waiting update in which time has passed.
  solverInterval = gui.horizontalSlider(kIntervalSliderRect, solverInterval, 0, kMaxSolverInterval);
  if (gui.button(kSolverButtonRect, solver ? "Stop KI" : "Start KI")) solver = !solver;
}

}  // namespace game
