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

void Game::checkKeyboardInput() { request(mGestures.keys(engine::Engine::current().input())); }

void Game::checkSwipeClick() { request(mGestures.mouseSwipe(engine::Engine::current().input())); }

void Game::checkSwipeTouch() { request(mGestures.touchSwipe(engine::Engine::current().input())); }

void Game::checkXBoxButtons() { request(mGestures.buttons(engine::Engine::current().input())); }

// Holding the pad asks for one move; it has to change before it asks again.
void Game::checkXBoxDPad() { request(mGestures.dpad(engine::Engine::current().input())); }

void Game::checkXBoxStartButton() {
  if (!engine::Engine::current().input().getButtonUp("XBox_Start_Button")) return;
  resetGrid();
  gameState = GameStates::loaded;
}

}  // namespace game
