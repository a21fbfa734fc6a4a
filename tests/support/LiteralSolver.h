// A slow, plain transcription of the move search, one step after another:
// the board is copied for every ply, and every chance node builds a fresh table keyed by the
// decimal text of the board's hash. The tests hold the fast solver to it, decision for decision,
// and the benchmark measures the fast solver against it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "game/base/Grid.h"

namespace literal {

using game::Grid;

inline constexpr int SIZE = 4;
inline constexpr int MOVES[2] = {2, 4};
// Paired with MOVES by index: a new tile is a 2 with weight 0.9 and a 4 with weight 0.1.
inline constexpr double PROBABILITIES[2] = {0.9, 0.1};
// Indexed [y][x], the reverse of the grid. The first table falls from the corner (0,0) to (3,3),
// the second from (3,0) to (0,3).
inline constexpr int weight_matrices[2][4][4] = {
    {{3, 2, 1, 0}, {2, 1, 0, -1}, {1, 0, -1, -2}, {0, -1, -2, -3}},
    {{0, 1, 2, 3}, {-1, 0, 1, 2}, {-2, -1, 0, 1}, {-3, -2, -1, 0}},
};

// Slides four cells towards index 0 in place, with w as the cell that can still receive a tile.
// {2,2,4,0} gives {4,4,0,0}: the pair merges, w moves on, and the old 4 lands beside the new one
// without merging again.
inline void moveCells(int cells[4]) {
  int w = 0;
  for (int j = 1; j < 4; ++j) {
    if (cells[j] == 0) continue;
    // w stays put after a plain slide, so the moved tile can still merge: {0,2,2,0} becomes
    // {2,0,2,0} and then {4,0,0,0}.
    if (cells[w] == 0) {
      cells[w] = cells[j];
      cells[j] = 0;
    } else if (cells[w] == cells[j]) {
      cells[w] *= 2;
      cells[j] = 0;
      w++;
    } else {
      // The value is saved first because w may advance to j itself. Clearing the cell afterwards
      // would then erase the tile.
      int value = cells[j];
      cells[j] = 0;
      w++;
      cells[w] = value;
    }
  }
}

// The four shifts differ only in reading order: the cell at the edge the tiles move to comes
// first, as moveCells packs towards index 0.
inline void shift_up(Grid& grid) {
  for (int i = 0; i < 4; i++) {
    int cells[4] = {grid[i][0], grid[i][1], grid[i][2], grid[i][3]};
    moveCells(cells);
    grid[i][0] = cells[0], grid[i][1] = cells[1], grid[i][2] = cells[2], grid[i][3] = cells[3];
  }
}

inline void shift_right(Grid& grid) {
  for (int i = 0; i < 4; i++) {
    int cells[4] = {grid[3][i], grid[2][i], grid[1][i], grid[0][i]};
    moveCells(cells);
    grid[3][i] = cells[0], grid[2][i] = cells[1], grid[1][i] = cells[2], grid[0][i] = cells[3];
  }
}

inline void shift_down(Grid& grid) {
  for (int i = 0; i < 4; i++) {
    int cells[4] = {grid[i][3], grid[i][2], grid[i][1], grid[i][0]};
    moveCells(cells);
    grid[i][3] = cells[0], grid[i][2] = cells[1], grid[i][1] = cells[2], grid[i][0] = cells[3];
  }
}

inline void shift_left(Grid& grid) {
  for (int i = 0; i < 4; i++) {
    int cells[4] = {grid[0][i], grid[1][i], grid[2][i], grid[3][i]};
    moveCells(cells);
    grid[0][i] = cells[0], grid[1][i] = cells[1], grid[2][i] = cells[2], grid[3][i] = cells[3];
  }
}

inline void moveKI(Grid& grid, int direction) {
  switch (direction) {
    case 0: shift_up(grid); break;
    case 1: shift_right(grid); break;
    case 2: shift_down(grid); break;
    case 3: shift_left(grid); break;
  }
}

inline bool compareGrids(const Grid& grid1, const Grid& grid2) {
  for (int x = 0; x < SIZE; x++) {
    for (int y = 0; y < SIZE; y++) {
      if (grid1[x][y] != grid2[x][y]) return false;
    }
  }
  return true;
}

// Looking only at the neighbours with higher x and y is enough, since each pair is then seen once
// from its other side.
inline bool hasMove(const Grid& grid) {
  for (int x = 0; x < 4; x++) {
    for (int y = 0; y < 4; y++) {
      if (grid[x][y] == 0) return true;
      if (x < 3 && grid[x][y] == grid[x + 1][y]) return true;
      if (y < 3 && grid[x][y] == grid[x][y + 1]) return true;
    }
  }
  return false;
}

// The absolute value lets each table serve two opposite corners: a lone 2 at (0,0) gives s0 = 6,
// at (3,3) it gives -6, and both score 6.
inline int evaluateHeuristic(const Grid& grid) {
  int s0 = 0;
  int s1 = 0;
  for (int y = 0; y < 4; y++) {
    for (int x = 0; x < 4; x++) {
      s0 += weight_matrices[0][y][x] * grid[x][y];
      s1 += weight_matrices[1][y][x] * grid[x][y];
    }
  }
  return std::max(std::abs(s0), std::abs(s1));
}

inline std::string calcHash(const Grid& grid) {
  std::uint64_t hash = 2166136261ull;
  for (int y = 0; y < SIZE; y++) {
    for (int x = 0; x < SIZE; x++) {
      hash ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(grid[x][y]));
      hash *= 16777619ull;
    }
  }
  return std::to_string(static_cast<std::int64_t>(hash));
}

double computerMove(const Grid& grid, int depth);

// Takes the best value over the moves that change the board. The depth must be even and not
// negative here, because two plies pass between calls and the search stops only at exactly 0. A
// board without moves scores 0.
inline double playerMove(const Grid& grid, int depth, std::unordered_map<std::string, double>& htable) {
  if (depth == 0) return hasMove(grid) ? evaluateHeuristic(grid) : 0;
  double result = 0;
  for (int direction = 0; direction < 4; direction++) {
    Grid copy = grid;
    moveKI(copy, direction);
    if (compareGrids(copy, grid)) continue;
    const std::string h = calcHash(copy);
    double v;
    // The table belongs to the calling chance node, so its entries all have the same remaining
    // depth and can be reused.
    const auto found = htable.find(h);
    if (found != htable.end()) {
      v = found->second;
    } else {
      v = computerMove(copy, depth - 1);
      htable.emplace(h, v);
    }
    if (v > result) result = v;
  }
  return result;
}

// Averages over each empty cell and both tile values. Depth must be odd, so that the plies below
// end in playerMove at 0.
inline double computerMove(const Grid& grid, int depth) {
  std::unordered_map<std::string, double> htable;
  double sum = 0;
  double total = 0;
  for (int y = 0; y < SIZE; y++) {
    for (int x = 0; x < SIZE; x++) {
      if (grid[x][y] != 0) continue;
      for (int k = 0; k < 2; k++) {
        Grid copy = grid;
        copy[x][y] = MOVES[k];
        const double v = playerMove(copy, depth - 1, htable);
        sum += v * PROBABILITIES[k];
        total += PROBABILITIES[k];
      }
    }
  }
  // The total is 0 only for a full board, where the division would have no weight to divide by.
  return total == 0 ? 0 : sum / total;
}

struct Choice {
  int direction = -1;
  double value = 0.0;
};

inline Choice bestDirectionWithValue(const Grid& grid, int depth) {
  double best = 0.0;
  int result = -1;
  for (int direction = 0; direction < 4; direction++) {
    Grid copy = grid;
    moveKI(copy, direction);
    if (compareGrids(copy, grid)) continue;
    // Depth counts player moves, the one just made included: depth 2 searches 3 more plies, namely
    // tile, move and tile.
    const double v = computerMove(copy, 2 * depth - 1);
    // With >= a legal move worth 0 is still chosen, so -1 means that no direction changes the
    // board. On a tie the later direction wins.
    if (v >= best) {
      result = direction;
      best = v;
    }
  }
  return {result, best};
}

inline int bestDirection(const Grid& grid, int depth) { return bestDirectionWithValue(grid, depth).direction; }

}  // namespace literal
