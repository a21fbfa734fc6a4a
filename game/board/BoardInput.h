// What both boards (the board scene and the stand-alone board) share in reading a gesture into a
// move and in running that move.
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "game/rules/Movement.h"

namespace engine {
class Input;
}

namespace game {

class Board;

// How a board faces the player. The board scene looks back over the board, so x = 0 is on the
// screen's right and a gesture toward the screen's right asks for `left`; the stand-alone board
// names the directions as the player sees them.
enum class Facing { AsSeen, Mirrored };

// The move a swipe asks for, from its normalised vector (y growing upward): the nearest axis when
// the swipe is within 30 degrees of it, otherwise none (a click, which has no length, too).
Movement swipeMovement(engine::Vec2 unit, Facing facing);

// The move a direction pad (or a quantised stick) reading asks for: an axis counts past
// `threshold`, and the vertical axis wins over the horizontal one. None when neither counts.
Movement padMovement(DPad reading, float threshold, Facing facing);

// The screen's size in pixels, as swipes measure it.
engine::Vec2 screenSize(const engine::Input& in);

// Runs `movement` (not none) on `board`; true when anything moved.
bool slideBoard(Board& board, Movement movement);

// Where and how far a swipe must go to count. The default takes a swipe of any length from
// anywhere.
struct SwipeRules {
  // Presses outside this band of the screen's height (fractions, from the bottom) belong to the
  // interface and start no swipe.
  std::optional<std::pair<float, float>> pressBand;
  // The shortest swipe, as a fraction of the screen's shorter side.
  float shortestFraction = 0;
};

// One board's reading of the player's devices: the swipe in progress and the pads' last readings,
// so that a pad held down asks for one move. Each reader returns the move it saw this frame, or
// none.
class GestureReader {
 public:
  explicit GestureReader(Facing facing, SwipeRules rules = {}) : mFacing(facing), mRules(rules) {}

  // The arrow keys released this frame.
  Movement keys(const engine::Input& in) const;
  // The gamepad's face buttons released this frame (Y up, A down, X and B the screen's left and
  // right).
  Movement buttons(const engine::Input& in) const;
  // The gamepad's D-pad: it has to change before it asks again.
  Movement dpad(const engine::Input& in);
  // The left stick: only a push past half way counts, and it must come back before it asks again.
  Movement stick(const engine::Input& in);
  // The mouse's left button and the first touch, with the press and release seen this frame.
  Movement mouseSwipe(const engine::Input& in, bool* swallowRelease = nullptr);
  Movement touchSwipe(const engine::Input& in, bool* swallowRelease = nullptr);
  // One step of a swipe at `position`. A release whose press this reader did not see (it came
  // while nothing was read) is no swipe. When `swallowRelease` is given and raised, the release
  // is no swipe either; the flag lasts until the next step that ends no swipe.
  Movement swipe(bool pressed, bool released, engine::Vec2 position, engine::Vec2 screen, bool* swallowRelease = nullptr);
  // Forgets a press in progress, so that its release is no swipe.
  void forgetPress();

  engine::Vec2 firstPressPos, secondPressPos, currentSwipe;
  DPad oldDPad;
  DPad oldStick;  // the left stick's last reading, as -1, 0 or 1 per axis

 private:
  Facing mFacing;
  SwipeRules mRules;
  bool mPressSeen = false;  // firstPressPos holds a press this reader saw, off the interface
};

}  // namespace game
