// The stand-alone board's reading of the player's gestures. Unlike the board scene it reads every
// source at once, takes a swipe of any length from anywhere, and names the horizontal directions
// as the player sees them: the board faces the camera with x = 0 on the screen's left.
#include "engine/core/Engine.h"
#include "game/board/BoardInput.h"
#include "game/board/Game.h"

namespace game {

void Game::checkInput() {
  checkKeyboardInput();
  checkXBoxButtons();
  checkXBoxDPad();
  checkXBoxStartButton();
  checkSwipeTouch();
  checkSwipeClick();
}

void Game::checkKeyboardInput() {
  const engine::Input& in = engine::Engine::current().input();
  if (in.getKeyUp(engine::Key::UpArrow)) movement = Movement::up;
  if (in.getKeyUp(engine::Key::DownArrow)) movement = Movement::down;
  if (in.getKeyUp(engine::Key::LeftArrow)) movement = Movement::left;
  if (in.getKeyUp(engine::Key::RightArrow)) movement = Movement::right;
}

void Game::checkSwipeClick() {
  const engine::Input& in = engine::Engine::current().input();
  checkSwipe(in.getMouseButtonDown(0), in.getMouseButtonUp(0), in.mousePosition());
}

void Game::checkSwipeTouch() {
  const engine::Input& in = engine::Engine::current().input();
  if (in.touchCount() == 0) return;
  const engine::Touch& t = in.getTouch(0);
  checkSwipe(t.phase == engine::TouchPhase::Began, t.phase == engine::TouchPhase::Ended, t.position);
}

void Game::checkSwipe(bool pressed, bool released, engine::Vec2 position) {
  if (pressed) {
    firstPressPos = position;
    mPressSeen = true;
  }
  if (!released || !mPressSeen) return;
  mPressSeen = false;
  secondPressPos = position;
  currentSwipe = (secondPressPos - firstPressPos).normalized();
  // A click (no travel) normalises to zero and asks for nothing.
  if (const Movement m = swipeMovement(currentSwipe, Facing::AsSeen); m != Movement::none) movement = m;
}

void Game::checkXBoxButtons() {
  const engine::Input& in = engine::Engine::current().input();
  if (in.getButtonUp("XBox_Y_Button")) movement = Movement::up;
  if (in.getButtonUp("XBox_A_Button")) movement = Movement::down;
  if (in.getButtonUp("XBox_B_Button")) movement = Movement::right;
  if (in.getButtonUp("XBox_X_Button")) movement = Movement::left;
}

void Game::checkXBoxDPad() {
  const engine::Input& in = engine::Engine::current().input();
  const DPad reading{in.getAxis("XBox_DPad_Horizontal"), in.getAxis("XBox_DPad_Vertical")};
  // Holding the pad asks for one move; it has to change before it asks again.
  if (reading == oldDPad) return;
  if (const Movement m = padMovement(reading, 0.1f, Facing::AsSeen); m != Movement::none) movement = m;
  oldDPad = reading;
}

void Game::checkXBoxStartButton() {
  if (!engine::Engine::current().input().getButtonUp("XBox_Start_Button")) return;
  resetGrid();
  gameState = GameStates::loaded;
}

}  // namespace game
