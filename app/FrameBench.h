// The frame-time benchmark's pieces shared by the desktop window and the browser page: its board
// and the lines it prints, so both report the same figures the same way.
#pragma once

#include "engine/platform/Desktop.h"

namespace game {
class MetroGame;
}

namespace app {

// The benchmark's board: sixteen dancers of every figure, and no move that merges.
void fillBenchBoard(game::MetroGame& board);

// Prints "cpu median …, p99 …" and "frame median …, p99 …" for `times`, leaving out the warm-up
// frames (uploads, the first layouts).
void printFrameTimes(const engine::FrameTimes& times);

}  // namespace app
