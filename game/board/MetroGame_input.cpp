// The board scene's reading of the player's gestures into a requested move.
#include "engine/core/Engine.h"
#include "game/board/BoardInput.h"
#include "game/board/MetroGame.h"
#include "game/ui/Popup.h"

namespace game {

void MetroGame::checkInput() {
  mInputReadThisFrame = true;
  // A dialog is modal: while one is up no device moves the board, and a press made under it is
  // forgotten so that its release after the dialog closed is no swipe.
  if (Popup::instance && Popup::instance->GetPopupCount() > 0) {
    mGestures.forgetPress();
    touchSaver = false;  // the release it marked was the dialog's
    return;
  }
  const engine::RuntimePlatform kind = engine::Engine::current().platform().kind;
  if (kind == engine::RuntimePlatform::Desktop) {
    checkKeyboardInput();
    checkSwipeClick();
    // A gamepad on the desktop moves the board with its D-pad and left stick, nothing else.
    checkXBoxDPad();
    checkXBoxLeftStick();
  } else {
    checkSwipeTouch();
  }
}

void MetroGame::checkKeyboardInput() {
  // The board faces the camera so that x = 0 is on the right of the screen: the horizontal
  // arrows request the opposite direction names.
  request(mGestures.keys(engine::Engine::current().input()));
}

void MetroGame::checkSwipeClick() { request(mGestures.mouseSwipe(engine::Engine::current().input(), &touchSaver)); }

void MetroGame::checkSwipeTouch() { request(mGestures.touchSwipe(engine::Engine::current().input(), &touchSaver)); }

void MetroGame::readPressOnly() {
  if (Popup::instance && Popup::instance->GetPopupCount() > 0) return;
  const engine::Input& in = engine::Engine::current().input();
  const engine::Vec2 screen = screenSize(in);
  if (engine::Engine::current().platform().kind == engine::RuntimePlatform::Desktop) {
    if (in.getMouseButtonDown(0)) request(mGestures.swipe(true, false, in.mousePosition(), screen, &touchSaver));
  } else if (in.touchCount() > 0 && in.getTouch(0).phase == engine::TouchPhase::Began) {
    request(mGestures.swipe(true, false, in.getTouch(0).position, screen, &touchSaver));
  }
}

void MetroGame::checkXBoxButtons() { request(mGestures.buttons(engine::Engine::current().input())); }

void MetroGame::checkXBoxDPad() { request(mGestures.dpad(engine::Engine::current().input())); }

void MetroGame::checkXBoxLeftStick() { request(mGestures.stick(engine::Engine::current().input())); }

void MetroGame::checkXBoxStartButton() {
  if (!engine::Engine::current().input().getButtonUp("XBox_Start_Button")) return;
  resetGrid();
  gameState = GameStates::loaded;
}

void MetroGame::lockSlideInput(bool value) {
  if (value) {
    _lockSlideInput = true;
    return;
  }
  // The release waits 0.1 s, so the gesture that closed a panel does not also move the board.
  startRoutine(DelayWithSeconds(0.1f, [this](int, const std::vector<std::any>&) { _lockSlideInput = false; }));
}

std::function<void(bool)> MetroGame::holdStillUnderFullScreenAds() {
  return [lockedBefore = false](bool taken) mutable {
    MetroGame* board = MetroGame::instance.get();
    if (!board) return;
    if (taken) {
      lockedBefore = board->lockSlideInput();
      board->lockSlideInput(true);
    } else if (!lockedBefore) {
      board->lockSlideInput(false);
    }
  };
}

void MetroGame::SetDragThreshold() {
  if (!eventSystem) return;
  const float dpi = engine::Engine::current().input().screenDpi();
  eventSystem->pixelDragThreshold = static_cast<int>(dragThresholdCM * dpi / inchToCm);
}

engine::Vec2 MetroGame::worldToGridPosition(engine::Vec3 position) const {
  return {(position.x - horizontalSpacing) / (tileSize + spacing), -(position.y - verticalSpacing) / (tileSize + spacing)};
}

}  // namespace game
