/*
 * Picks the board form for a search and supplies the rules on plain Grid values.
 * searchBestDirection asks packedSearchFits whether the four-bit exponents can hold each tile the
 * search may build, then runs the same Expectimax template on the packed or the wide board. The
 * Grid functions below share slideLine with the packed form.
 */
#include "game/rules/Solver.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/rules/Expectimax.h"
#include "game/rules/LineSlide.h"
#include "game/rules/PackedBoard.h"
#include "game/rules/SearchMemo.h"
#include "game/rules/WideBoard.h"

namespace game {

namespace {

// 65536, the first tile value whose exponent no longer fits in four bits.
constexpr std::int64_t kPackedLimit = std::int64_t{1} << (PackedBoard::kMaxExponent + 1);

// The cells of line i for a direction, ordered from the edge the tiles travel toward.
std::array<std::array<int, 2>, 4> lineCells(int direction, int i) {
  switch (direction) {
    case 0: return {{{i, 0}, {i, 1}, {i, 2}, {i, 3}}};
    case 1: return {{{3, i}, {2, i}, {1, i}, {0, i}}};
    case 2: return {{{i, 3}, {i, 2}, {i, 1}, {i, 0}}};
    default: return {{{0, i}, {1, i}, {2, i}, {3, i}}};
  }
}

}  // namespace

// Four 16384s have top 16384 and sum 65536. At depth 1 doubling bounds the tile at 32768, which
// fits; at depth 2 the bounds are 65536 and 65544, so the packed form is refused.
bool packedSearchFits(const Grid& grid, int depth) {
  depth = std::clamp(depth, 1, 30);
  std::int64_t top = 2;
  std::int64_t sum = 0;
  for (const auto& column : grid) {
    for (int value : column) {
      top = std::max<std::int64_t>(top, value);
      sum += value;
    }
  }
  if (top >= kPackedLimit) return false;
  // The largest tile the search can build: a move at most doubles the top tile, and no tile can
  // exceed the sum of all tiles, which each new tile raises by at most 4.
  const std::int64_t byDoubling = top << depth;
  const std::int64_t bySum = sum + 4 * std::int64_t{depth};
  return std::min(byDoubling, bySum) < kPackedLimit;
}

SolverChoice searchBestDirection(const Grid& grid, int depth) {
  depth = std::max(depth, 1);
  if (packedSearchFits(grid, depth)) {
    if (const auto packed = PackedBoard::pack(grid)) {
      thread_local SearchMemo memo;
      // The memo outlives the call so that its storage can be reused on this thread. beginSearch
      // must run before the search, because it clears the old entries and sizes the levels for
      // this depth.
      memo.beginSearch(depth);
      return Expectimax<PackedBoard, SearchMemo>(memo).best(*packed, depth);
    }
  }
  WideBoard::Memo memo;
  return Expectimax<WideBoard, WideBoard::Memo>(memo).best(WideBoard::pack(grid), depth);
}

int bestDirection(const Grid& grid, int depth) { return searchBestDirection(grid, depth).direction; }

void moveCells(std::array<int, 4>& cells) {
  slideLine(cells, [](int value) { return value * 2; });
}

void moveKI(Grid& grid, int direction) {
  for (int i = 0; i < 4; ++i) {
    const auto cells = lineCells(direction, i);
    std::array<int, 4> line{};
    // The line is read from the edge the tiles travel toward, so a slide toward index 0 serves
    // each direction. For direction 1 index 0 is x = 3.
    for (int p = 0; p < 4; ++p) line[p] = grid[cells[p][0]][cells[p][1]];
    moveCells(line);
    for (int p = 0; p < 4; ++p) grid[cells[p][0]][cells[p][1]] = line[p];
  }
}

// Looking only toward larger x and y still meets each neighbouring pair once. Two empty cells
// never count as a pair, as the first empty cell already returns true.
bool hasMove(const Grid& grid) {
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) {
      if (grid[x][y] == 0) return true;
      if (x < 3 && grid[x][y] == grid[x + 1][y]) return true;
      if (y < 3 && grid[x][y] == grid[x][y + 1]) return true;
    }
  }
  return false;
}

int evaluateHeuristic(const Grid& grid) {
  int s[2] = {0, 0};
  for (int m = 0; m < 2; ++m) {
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) s[m] += weight_matrices[m][y][x] * grid[x][y];
    }
  }
  // Each sum gets its own absolute value. A lone 2 at (1, 2) gives 0 and -2, so the score is 2.
  return std::max(std::abs(s[0]), std::abs(s[1]));
}

std::string calcHash(const Grid& grid) {
  std::uint64_t hash = 2166136261ull;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      hash ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(grid[x][y]));
      hash *= 16777619ull;
    }
  }
  return std::to_string(static_cast<std::int64_t>(hash));
}

}  // namespace game
