// The move-search solver: an expectimax search a fixed number of turns ahead (the player's move
// takes the best direction, the new tile averages 2 and 4 over the empty cells) whose leaves score
// with a corner-gradient heuristic. It works on copies and never changes the board it is given.
//
// Directions are numbered 0 = up (toward y = 0), 1 = right (toward x = 3), 2 = down (toward
// y = 3), 3 = left (toward x = 0). Boards are indexed grid[x][y].
#pragma once

#include <array>
#include <string>

#include "game/base/Grid.h"

namespace game {

// The values a new tile can take and their probabilities, in the same order.
inline constexpr std::array<int, 2> MOVES = {2, 4};
inline constexpr std::array<double, 2> PROBABILITIES = {0.9, 0.1};
// The heuristic's weight tables, indexed [m][y][x]: table 0 rewards large tiles toward (0, 0)
// (and through the absolute value toward (3, 3)), table 1 toward (3, 0) (and (0, 3)).
inline constexpr int weight_matrices[2][4][4] = {
    {{3, 2, 1, 0}, {2, 1, 0, -1}, {1, 0, -1, -2}, {0, -1, -2, -3}},
    {{0, 1, 2, 3}, {-1, 0, 1, 2}, {-2, -1, 0, 1}, {-3, -2, -1, 0}},
};

// The best direction `depth` turns ahead (a turn is a move and a new tile), or -1 when no
// direction changes the board. Ties go to the later direction. A depth below 1 searches 1.
// Every tile must be 0 or a power of two from 2 to 2^30 (the board's own values are).
int bestDirection(const Grid& grid, int depth);

// The chosen direction with its expected value (0.0 with -1).
struct SolverChoice {
  int direction = -1;
  double value = 0.0;
};
SolverChoice searchBestDirection(const Grid& grid, int depth);

// True when the fast packed search can hold every tile that `depth` turns can produce from
// `grid`; otherwise the search runs on a wider board form with the same results.
bool packedSearchFits(const Grid& grid, int depth);

// Shifts the board in place toward the edge of `direction` (no score, flags or new tile).
void moveKI(Grid& grid, int direction);
// Compacts and merges one line toward index 0; a tile produced by a merge does not merge again.
void moveCells(std::array<int, 4>& cells);
// True if some cell is empty or two neighbours are equal.
bool hasMove(const Grid& grid);
// The leaf score: the larger of |sum of weight * value| over the two weight tables.
int evaluateHeuristic(const Grid& grid);
// A key naming the board: a 64-bit FNV accumulation over the cells (y outer, x inner) as signed
// decimal text. The searches memoise on their packed boards instead; this is the board's name for
// tools and tests.
std::string calcHash(const Grid& grid);

}  // namespace game
