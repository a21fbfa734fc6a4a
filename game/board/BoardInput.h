// What both boards (the board scene and the stand-alone board) share in reading a gesture into a
// move and in running that move.
#pragma once

#include "engine/core/Math.h"
#include "game/rules/Movement.h"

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

// Runs `movement` (not none) on `board`; true when anything moved.
bool slideBoard(Board& board, Movement movement);

}  // namespace game
