/*
 * Feeds scripted mouse, touch, key and gamepad events to a started board scene and checks the
 * `movement` they leave behind. A test queues events, steps the input one frame, calls a reader
 * such as `checkSwipeClick` or the combined `checkInput`, then compares the requested move. Swipe
 * starts and the last pad and stick readings stay in the board between calls, so the order of
 * press, release and return to centre matters. Since the readers write `movement` only when they
 * recognise a gesture, it is set back to none before a check.
 */
#include <gtest/gtest.h>

#include "tests/support/BoardSceneFixture.h"

namespace {

using engine::Vec2;
using game::Movement;

// The board's input readers, fed frame by frame on a 1000 x 2000 screen.
class BoardInputTest : public test::BoardSceneFixture {
 protected:
  void SetUp() override {
    startScene();
    frames(1);
    input().setScreen(1000, 2000, 96);
  }
  // Advances the input alone, so a reader runs only where a test calls it.
  void step() { input().beginFrame(); }
  // A mouse swipe from `from` to `to` (pixels, origin bottom-left); the move it requests.
  Movement mouseSwipe(Vec2 from, Vec2 to) {
    board().movement = Movement::none;
    input().queueMouseMove(from);
    input().queueMouseButton(0, true);
    step();
    // Press and release need separate frames: the reader takes the start point from the press, and
    // with both in one frame the swipe would have zero length.
    board().checkSwipeClick();
    input().queueMouseMove(to);
    input().queueMouseButton(0, false);
    step();
    board().checkSwipeClick();
    return board().movement;
  }
};

TEST_F(BoardInputTest, SwipesCountOnlyInTheMiddleBandLongEnoughAndNearAnAxis) {
  struct Case {
    const char* what;
    Vec2 from, to;
    Movement expected;
  };
  // On this screen a press counts from y = 460 to 1400 (0.23 and 0.7 of 2000), and a swipe needs
  // at least 50 pixels (0.05 of the shorter side, 1000). Only the start is held to the band: the
  // swipe from 1500 to 1000 ends inside it and still asks for nothing.
  const Case cases[] = {
      {"up, in the band", {500, 1000}, {500, 1200}, Movement::up},
      {"down", {500, 1000}, {500, 800}, Movement::down},
      {"toward the screen's right asks for left", {300, 1000}, {600, 1000}, Movement::left},
      {"20 degrees from the horizontal, toward the left", {600, 1000}, {600 - 94, 1000 + 34}, Movement::right},
      {"45 degrees is neither", {500, 1000}, {600, 1100}, Movement::none},
      {"starts at 20 % of the height", {500, 400}, {500, 1200}, Movement::none},
      {"starts at 75 % of the height", {500, 1500}, {500, 1000}, Movement::none},
      {"4 % of the shorter side", {500, 1000}, {500, 1040}, Movement::none},
      {"6 % of the shorter side", {500, 1000}, {500, 1060}, Movement::up},
  };
  for (const Case& c : cases) EXPECT_EQ(mouseSwipe(c.from, c.to), c.expected) << c.what;
}

TEST_F(BoardInputTest, ReleaseOverAnInterfaceElementIsNoSwipeAndClearsTheFlag) {
  input().queueMouseMove({500, 1000});
  input().queueMouseButton(0, true);
  step();
  board().checkSwipeClick();
  // It has to be set after the press was read, because that pass ends by clearing the flag. The
  // 300 pixel swipe would otherwise ask for up.
  board().touchSaver = true;  // set by the element under the pointer in the release frame
  input().queueMouseMove({500, 1300});
  input().queueMouseButton(0, false);
  step();
  board().movement = Movement::none;
  board().checkSwipeClick();
  EXPECT_EQ(board().movement, Movement::none);
  EXPECT_FALSE(board().touchSaver);
}

TEST_F(BoardInputTest, TouchSwipeAndCancelledTouch) {
  auto touch = [&](Vec2 p, engine::TouchPhase phase) {
    input().queueTouches({{0, p, phase}});
    step();
    board().checkSwipeTouch();
  };
  board().movement = Movement::none;
  touch({500, 1000}, engine::TouchPhase::Began);
  touch({500, 800}, engine::TouchPhase::Moved);
  touch({500, 700}, engine::TouchPhase::Canceled);
  EXPECT_EQ(board().movement, Movement::none) << "a cancelled touch neither begins nor ends a swipe";
  // The cancelled touch left its start point stored; this new press overwrites it, so the next
  // release measures from here.
  touch({500, 1000}, engine::TouchPhase::Began);
  touch({500, 700}, engine::TouchPhase::Ended);
  EXPECT_EQ(board().movement, Movement::down);
}

TEST_F(BoardInputTest, ArrowsAreTakenOnReleaseLaterOnesWin) {
  board().movement = Movement::none;
  input().queueKey(engine::Key::UpArrow, true);
  step();
  board().checkKeyboardInput();
  EXPECT_EQ(board().movement, Movement::none) << "pressing is not enough";
  // Both keys are released in one frame. The reader tests the right arrow last, so its mirrored
  // direction, left, replaces the up request.
  input().queueKey(engine::Key::RightArrow, true);
  input().queueKey(engine::Key::UpArrow, false);
  input().queueKey(engine::Key::RightArrow, false);
  step();
  board().checkKeyboardInput();
  EXPECT_EQ(board().movement, Movement::left);
}

TEST_F(BoardInputTest, GamepadButtonsDPadOnceAndStartButton) {
  board().movement = Movement::none;
  input().queueButton("XBox_X_Button", true);
  input().queueButton("XBox_X_Button", false);
  step();
  board().checkXBoxButtons();
  EXPECT_EQ(board().movement, Movement::right);

  input().queueAxis("XBox_DPad_Vertical", 1.0f);
  step();
  board().movement = Movement::none;
  board().checkXBoxDPad();
  EXPECT_EQ(board().movement, Movement::up);
  step();
  board().movement = Movement::none;
  board().checkXBoxDPad();
  EXPECT_EQ(board().movement, Movement::none) << "holding the pad asks once";

  input().queueButton("XBox_Start_Button", true);
  input().queueButton("XBox_Start_Button", false);
  step();
  board().checkXBoxStartButton();
  EXPECT_EQ(board().gameState, game::GameStates::loaded);
  EXPECT_EQ(tileCount(), 0);
}

TEST_F(BoardInputTest, DesktopBoardTakesTheDPadAndLeftStickOncePerPushButNoButtons) {
  struct Case {
    const char* axis;
    float value;
    Movement expected;
  };
  // Horizontal directions are mirrored as for the arrow keys.
  const Case cases[] = {
      {"XBox_DPad_Horizontal", 1, Movement::left},       {"XBox_DPad_Horizontal", -1, Movement::right},
      {"XBox_DPad_Vertical", 1, Movement::up},           {"XBox_DPad_Vertical", -1, Movement::down},
      {"XBox_LeftStick_Horizontal", 0.9f, Movement::left}, {"XBox_LeftStick_Horizontal", -0.8f, Movement::right},
      {"XBox_LeftStick_Vertical", 0.7f, Movement::up},   {"XBox_LeftStick_Vertical", -1, Movement::down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.value));
    board().movement = Movement::none;
    input().queueAxis(c.axis, c.value);
    step();
    board().checkInput();
    EXPECT_EQ(board().movement, c.expected);
    // The D-pad reads exactly -1, 0 or 1; a held stick wanders a little and rests near the centre.
    const bool stick = std::string(c.axis).find("Stick") != std::string::npos;
    // The held stick still reads as a full push, for example 0.7 * 0.95 = 0.665, above the 0.5
    // limit, so the reading equals the stored one. The D-pad value is repeated exactly because its
    // reader compares raw values.
    board().movement = Movement::none;
    input().queueAxis(c.axis, stick ? c.value * 0.95f : c.value);
    step();
    board().checkInput();
    EXPECT_EQ(board().movement, Movement::none) << "held: asks once";
    // Centring also resets the stored reading, so the next case starts with a single axis pushed.
    input().queueAxis(c.axis, stick ? 0.1f : 0.0f);  // back to the centre
    step();
    board().checkInput();
    EXPECT_EQ(board().movement, Movement::none);
  }
  input().queueButton("XBox_Y_Button", true);
  input().queueButton("XBox_Y_Button", false);
  step();
  board().checkInput();
  EXPECT_EQ(board().movement, Movement::none) << "the board scene leaves the face buttons alone";
}

TEST_F(BoardInputTest, DragThresholdIsHalfACentimetreOnAnyScreen) {
  input().setScreen(1080, 1920, 254);
  board().SetDragThreshold();
  EXPECT_EQ(board().eventSystem->pixelDragThreshold, 50);
  // 0.5 * 96 / 2.54 is about 18.9, and the conversion to whole pixels cuts it to 18.
  input().setScreen(1080, 1920, 96);
  board().SetDragThreshold();
  EXPECT_EQ(board().eventSystem->pixelDragThreshold, 18);
}

}  // namespace
