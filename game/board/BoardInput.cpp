/*
 * Turns key, button, pad, stick, mouse and touch readings into a Movement, and runs a chosen
 * Movement on a board. The mapping functions are stateless; GestureReader adds the memory that
 * turns held pads and press-release pairs into single requests. Mouse and touch both feed swipe,
 * which stores the press, measures the travel at the release and passes the direction to
 * swipeMovement. Mirroring is applied in one place, horizontal, and leaves up and down alone.
 */
#include "game/board/BoardInput.h"

#include <algorithm>
#include <cassert>

#include "engine/input/Input.h"
#include "game/rules/Board.h"

namespace game {
namespace {

// `toward` names the screen's left (true) or right; a mirrored board swaps them.
Movement horizontal(bool towardScreenLeft, Facing facing) {
  const bool left = facing == Facing::AsSeen ? towardScreenLeft : !towardScreenLeft;
  return left ? Movement::left : Movement::right;
}

}  // namespace

engine::Vec2 screenSize(const engine::Input& in) {
  return {static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())};
}

// For a vector of length 1, a cross component under 0.5 means less than 30 degrees off the axis.
// The vector (0.3, 0.95) is up, while (0.6, 0.8) fits no axis and gives none. Both components
// cannot be under 0.5 at once, so the order of the tests does not matter.
Movement swipeMovement(engine::Vec2 unit, Facing facing) {
  const float x = unit.x;
  const float y = unit.y;
  if (y > 0 && x > -0.5f && x < 0.5f) return Movement::up;
  if (y < 0 && x > -0.5f && x < 0.5f) return Movement::down;
  if (x < 0 && y > -0.5f && y < 0.5f) return horizontal(true, facing);
  if (x > 0 && y > -0.5f && y < 0.5f) return horizontal(false, facing);
  return Movement::none;
}

// The comparisons are strict, so a centred reading asks for nothing even with a threshold of 0,
// which the stick relies on.
Movement padMovement(DPad reading, float threshold, Facing facing) {
  if (reading.upDown > threshold) return Movement::up;
  if (reading.upDown < -threshold) return Movement::down;
  if (reading.leftRight > threshold) return horizontal(false, facing);
  if (reading.leftRight < -threshold) return horizontal(true, facing);
  return Movement::none;
}

bool slideBoard(Board& board, Movement movement) {
  switch (movement) {
    case Movement::left: return board.moveLeft();
    case Movement::right: return board.moveRight();
    case Movement::up: return board.moveUp(0);
    case Movement::down: return board.moveDown();
    case Movement::none: break;
  }
  // Where asserts are compiled out, a call with none falls through to false and leaves the board
  // alone.
  assert(false && "slideBoard needs a direction");
  return false;
}

Movement GestureReader::keys(const engine::Input& in) const {
  Movement m = Movement::none;
  // Later keys win, as if each were read in turn.
  if (in.getKeyUp(engine::Key::UpArrow)) m = Movement::up;
  if (in.getKeyUp(engine::Key::DownArrow)) m = Movement::down;
  if (in.getKeyUp(engine::Key::LeftArrow)) m = horizontal(true, mFacing);
  if (in.getKeyUp(engine::Key::RightArrow)) m = horizontal(false, mFacing);
  return m;
}

Movement GestureReader::buttons(const engine::Input& in) const {
  Movement m = Movement::none;
  if (in.getButtonUp("XBox_Y_Button")) m = Movement::up;
  if (in.getButtonUp("XBox_A_Button")) m = Movement::down;
  if (in.getButtonUp("XBox_B_Button")) m = horizontal(false, mFacing);
  if (in.getButtonUp("XBox_X_Button")) m = horizontal(true, mFacing);
  return m;
}

Movement GestureReader::dpad(const engine::Input& in) {
  const DPad reading{in.getAxis("XBox_DPad_Horizontal"), in.getAxis("XBox_DPad_Vertical")};
  if (reading == oldDPad) return Movement::none;
  // Stored before mapping, and for a centred reading too: letting go records the centre, which is
  // what allows the same direction to ask again.
  oldDPad = reading;
  return padMovement(reading, 0.1f, mFacing);
}

Movement GestureReader::stick(const engine::Input& in) {
  // A stick is never exactly centred.
  auto quantise = [](float v) { return v > 0.5f ? 1.0f : (v < -0.5f ? -1.0f : 0.0f); };
  // Rounding to -1, 0 or 1 before comparing hides jitter: 0.62 followed by 0.64 is 1 both times,
  // so no second move is asked for. Exactly 0.5 still counts as centre.
  const DPad reading{quantise(in.getAxis("XBox_LeftStick_Horizontal")), quantise(in.getAxis("XBox_LeftStick_Vertical"))};
  if (reading == oldStick) return Movement::none;
  oldStick = reading;
  return padMovement(reading, 0, mFacing);
}

Movement GestureReader::mouseSwipe(const engine::Input& in, bool* swallowRelease) {
  return swipe(in.getMouseButtonDown(0), in.getMouseButtonUp(0), in.mousePosition(), screenSize(in), swallowRelease);
}

Movement GestureReader::touchSwipe(const engine::Input& in, bool* swallowRelease) {
  // Without a touch there is no step at all: a remembered press and a raised swallowRelease both
  // stay as they are.
  if (in.touchCount() == 0) return Movement::none;
  const engine::Touch& t = in.getTouch(0);
  return swipe(t.phase == engine::TouchPhase::Began, t.phase == engine::TouchPhase::Ended, t.position, screenSize(in),
               swallowRelease);
}

Movement GestureReader::swipe(bool pressed, bool released, engine::Vec2 position, engine::Vec2 screen,
                              bool* swallowRelease) {
  if (pressed) {
    firstPressPos = position;
    mPressSeen = true;
    if (mRules.pressBand) {
      const auto [low, high] = *mRules.pressBand;
      // Both edges belong to the band. With fractions 0.2 and 0.8 on a height of 1000, presses
      // from 200 to 800 count.
      if (position.y < low * screen.y || position.y > high * screen.y) {
        // A press on the interface starts nothing: its release is no swipe.
        mPressSeen = false;
        return Movement::none;
      }
    }
  }
  // Copied before the next line clears it, so a release uses up its press whether or not it turns
  // out to be a swipe.
  const bool pressSeen = mPressSeen;
  if (released) mPressSeen = false;
  const bool swallowed = swallowRelease && *swallowRelease;
  if (released && pressSeen && !swallowed) {
    secondPressPos = position;
    currentSwipe = secondPressPos - firstPressPos;
    // The length must be taken before normalising, which discards it. With a fraction of 0.05 on a
    // 1080 by 1920 screen, travel under 54 pixels is dropped; the default of 0 drops nothing here.
    const float length = currentSwipe.magnitude();
    currentSwipe = currentSwipe.normalized();
    if (length < mRules.shortestFraction * std::min(screen.x, screen.y)) return Movement::none;
    // A click (no travel) normalises to zero and asks for nothing.
    return swipeMovement(currentSwipe, mFacing);
  }
  // Steps with neither press nor release also get here and lower the flag, so it has to be raised
  // just before the step that carries the release.
  if (swallowRelease) *swallowRelease = false;
  return Movement::none;
}

void GestureReader::forgetPress() { mPressSeen = false; }

}  // namespace game
