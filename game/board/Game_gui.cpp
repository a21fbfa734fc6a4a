// The stand-alone board's overlay, drawn in immediate mode on a canvas of the screen's own shape
// (StandaloneLayout): title, score, best, the new-game button, the game-over banner and the solver
// panel, every text in the player's language.
#include <cstdio>

#include "engine/core/Engine.h"
#include "game/base/LocalizationManager.h"
#include "game/base/TextFormat.h"
#include "game/board/Game.h"
#include "game/board/ScoreManager.h"

namespace game {
namespace {

const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
// The board's warm palette: dark brown ink, the background's brown for boxes and buttons.
const engine::Color kInk{0.30f, 0.26f, 0.22f, 1};
const engine::Color kBoxFill{0.73f, 0.68f, 0.63f, 1};
const engine::Color kBoxCaption{0.93f, 0.89f, 0.85f, 1};
const engine::Color kButtonFill{0.56f, 0.48f, 0.40f, 1};
const engine::Color kSolverFill{0.36f, 0.30f, 0.52f, 1};

// std::to_string would print six decimals; this shows 0.2 as 0.20.
std::string twoDecimals(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

engine::GuiStyle flat(int size, bool bold, engine::Color color, engine::Color fill = {0, 0, 0, 0}) {
  engine::GuiStyle s{size, bold, color};
  s.fill = fill;
  s.shadow = false;
  return s;
}

}  // namespace

StandaloneLayout Game::layout() const {
  const engine::Input& in = engine::Engine::current().input();
  return standaloneLayout(in.screenWidth(), in.screenHeight());
}

void Game::onGUI(engine::ImmediateGui& gui) {
  const StandaloneLayout l = layout();
  gui.beginCanvas(l.canvas.x, l.canvas.y);

  gui.label(l.title, title, flat(l.titleSize, true, kInk));
  gui.label(l.hint, L("Standalone_Hint"), flat(34, false, kInk));
  gui.label(l.scoreBox, "", flat(1, false, kInk, kBoxFill));
  gui.label(l.scoreCaption, L("Standalone_Score"), flat(32, true, kBoxCaption));
  gui.label(l.scoreValue, ScoreManager::formatD7(score), flat(52, true, engine::Color::white()));
  gui.label(l.bestBox, "", flat(1, false, kInk, kBoxFill));
  gui.label(l.bestCaption, L("Standalone_Best"), flat(32, true, kBoxCaption));
  gui.label(l.bestValue, ScoreManager::formatD7(best), flat(52, true, engine::Color::white()));

  const bool newGame = gui.textureButton(l.newGame, buttonTexture);
  // The caption over the button's picture, so it reads in the player's language.
  gui.label(l.newGame, L("Standalone_NewGame"), flat(36, true, engine::Color::white()));
  if (newGame) {
    score = 0;
    resetGrid();
    gameState = GameStates::loaded;
  }
  if (gameState == GameStates::over && !newGame) {
    gui.texture(l.gameOverPicture, backgroundTexture, 0.5f);
    gui.label(l.gameOverBanner, L("Standalone_GameOver"), {l.bannerSize, true, kGrey});
    // A finished game stops the solver and closes its panel.
    solver = false;
    solver1 = false;
  }

  const std::string switchCaption = L(solver ? "Standalone_AI_Off" : "Standalone_AI_On");
  if (gui.button(l.solverSwitch, switchCaption, flat(36, true, engine::Color::white(), kSolverFill))) {
    solver1 = !solver1;
    if (solver) solver = false;
  }
  if (solver1) drawSolverPanel(gui, l);
}

void Game::drawSolverPanel(engine::ImmediateGui& gui, const StandaloneLayout& l) {
  const engine::GuiStyle panelStyle = flat(34, false, kInk);
  gui.label(l.depthLabel, formatText(L("Standalone_Depth"), {static_cast<long long>(sliderDepth)}), panelStyle);
  sliderDepth = gui.horizontalSlider(l.depthSlider, sliderDepth, 0, kMaxSliderDepth);
  gui.label(l.intervalLabel, formatText(L("Standalone_Timestep"), {twoDecimals(solverInterval)}), panelStyle);
  solverInterval = gui.horizontalSlider(l.intervalSlider, solverInterval, 0, kMaxSolverInterval);
  const std::string caption = L(solver ? "Standalone_AI_Stop" : "Standalone_AI_Start");
  if (gui.button(l.solverButton, caption, flat(38, true, engine::Color::white(), kButtonFill))) solver = !solver;
}

}  // namespace game
