// The board scene's reading of the player's gestures into a requested move.
#include <algorithm>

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
    mPressSeen = false;
    firstPressPos = {};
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
  const engine::Input& in = engine::Engine::current().input();
  // The board faces the camera so that x = 0 is on the right of the screen: the horizontal
  // arrows request the opposite direction names.
  if (in.getKeyUp(engine::Key::UpArrow)) movement = Movement::up;
  if (in.getKeyUp(engine::Key::DownArrow)) movement = Movement::down;
  if (in.getKeyUp(engine::Key::LeftArrow)) movement = Movement::right;
  if (in.getKeyUp(engine::Key::RightArrow)) movement = Movement::left;
}

void MetroGame::checkSwipeClick() {
  const engine::Input& in = engine::Engine::current().input();
  checkSwipe(in.getMouseButtonDown(0), in.getMouseButtonUp(0), in.mousePosition());
}

void MetroGame::checkSwipeTouch() {
  const engine::Input& in = engine::Engine::current().input();
  if (in.touchCount() == 0) return;
  const engine::Touch& t = in.getTouch(0);
  checkSwipe(t.phase == engine::TouchPhase::Began, t.phase == engine::TouchPhase::Ended, t.position);
}

void MetroGame::readPressOnly() {
  if (Popup::instance && Popup::instance->GetPopupCount() > 0) return;
  const engine::Input& in = engine::Engine::current().input();
  if (engine::Engine::current().platform().kind == engine::RuntimePlatform::Desktop) {
    if (in.getMouseButtonDown(0)) checkSwipe(true, false, in.mousePosition());
  } else if (in.touchCount() > 0 && in.getTouch(0).phase == engine::TouchPhase::Began) {
    checkSwipe(true, false, in.getTouch(0).position);
  }
}

void MetroGame::checkSwipe(bool pressed, bool released, engine::Vec2 position) {
  const engine::Input& in = engine::Engine::current().input();
  const float width = static_cast<float>(in.screenWidth());
  const float height = static_cast<float>(in.screenHeight());
  if (pressed) {
    firstPressPos = position;
    mPressSeen = true;
    // The top and bottom bands belong to the interface.
    if (position.y < 0.23f * height || position.y > 0.7f * height) {
      firstPressPos = {};
      return;
    }
  }
  // A release whose press this reader did not see (it came while no input was read) would
  // measure from an older swipe's start: it is no swipe.
  const bool pressSeen = mPressSeen;
  if (released) mPressSeen = false;
  if (released && pressSeen && !(firstPressPos == engine::Vec2{}) && !touchSaver) {
    secondPressPos = position;
    currentSwipe = secondPressPos - firstPressPos;
    const float length = currentSwipe.magnitude();
    currentSwipe = currentSwipe.normalized();
    if (length < 0.05f * std::min(width, height)) return;
    if (const Movement m = swipeMovement(currentSwipe, Facing::Mirrored); m != Movement::none) movement = m;
    return;
  }
  touchSaver = false;
}

void MetroGame::checkXBoxButtons() {
  const engine::Input& in = engine::Engine::current().input();
  if (in.getButtonUp("XBox_Y_Button")) movement = Movement::up;
  if (in.getButtonUp("XBox_A_Button")) movement = Movement::down;
  if (in.getButtonUp("XBox_B_Button")) movement = Movement::left;
  if (in.getButtonUp("XBox_X_Button")) movement = Movement::right;
}

void MetroGame::checkXBoxDPad() {
  const engine::Input& in = engine::Engine::current().input();
  const DPad reading{in.getAxis("XBox_DPad_Horizontal"), in.getAxis("XBox_DPad_Vertical")};
  if (reading == oldDPad) return;
  if (const Movement m = padMovement(reading, 0.1f, Facing::Mirrored); m != Movement::none) movement = m;
  oldDPad = reading;
}

void MetroGame::checkXBoxLeftStick() {
  const engine::Input& in = engine::Engine::current().input();
  // A stick is never exactly centred: only a push past half way counts, and it must come back
  // before it asks again, like the D-pad.
  auto quantise = [](float v) { return v > 0.5f ? 1.0f : (v < -0.5f ? -1.0f : 0.0f); };
  const DPad reading{quantise(in.getAxis("XBox_LeftStick_Horizontal")), quantise(in.getAxis("XBox_LeftStick_Vertical"))};
  if (reading == oldStick) return;
  if (const Movement m = padMovement(reading, 0, Facing::Mirrored); m != Movement::none) movement = m;
  oldStick = reading;
}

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
