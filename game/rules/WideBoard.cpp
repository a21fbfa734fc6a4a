/*
 * Turns a 4 by 4 grid of tile values into one exponent per cell and does the solver's work on that
 * array. Data enters through pack, moves run each line through slideLine, and hasMove and
 * heuristicSums read the result. Memo keeps values under the board and the plies together; the
 * other functions hold no state.
 */
#include "game/rules/WideBoard.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "game/rules/LineSlide.h"
#include "game/rules/Solver.h"

namespace game {

namespace {

// The cells of line i for a direction, ordered from the edge the tiles travel toward.
constexpr std::array<int, 4> lineCells(int direction, int i) {
  switch (direction) {
    case 0: return {4 * 0 + i, 4 * 1 + i, 4 * 2 + i, 4 * 3 + i};  // up: (i, 0) .. (i, 3)
    case 1: return {4 * i + 3, 4 * i + 2, 4 * i + 1, 4 * i + 0};  // right: (3, i) .. (0, i)
    case 2: return {4 * 3 + i, 4 * 2 + i, 4 * 1 + i, 4 * 0 + i};  // down: (i, 3) .. (i, 0)
    default: return {4 * i + 0, 4 * i + 1, 4 * i + 2, 4 * i + 3};  // left: (0, i) .. (3, i)
  }
}

int tileValue(std::uint8_t exponent) { return exponent == 0 ? 0 : 1 << exponent; }

}  // namespace

WideBoard::Board WideBoard::pack(const Grid& grid) {
  Board board{};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The grid is indexed column first, the board row first. A tile of 8 is stored as 3; a 1
      // would become 0 and look empty, so it is ruled out.
      const auto value = static_cast<unsigned>(grid[x][y]);
      assert((value == 0 || (value >= 2 && std::has_single_bit(value))) &&
             "the solver takes tiles that are 0 or powers of two");
      board[4 * y + x] = value == 0 ? 0 : static_cast<std::uint8_t>(std::countr_zero(value));
    }
  }
  return board;
}

WideBoard::Board WideBoard::shift(Board board, int direction) {
  for (int i = 0; i < 4; ++i) {
    const std::array<int, 4> cells = lineCells(direction, i);
    std::array<std::uint8_t, 4> line = {board[cells[0]], board[cells[1]], board[cells[2]], board[cells[3]]};
    // Equal tiles merge by adding one to the exponent: two 8s (3 and 3) become a 16 (4).
    slideLine(line, [](std::uint8_t e) { return static_cast<std::uint8_t>(e + 1); });
    for (int p = 0; p < 4; ++p) board[cells[p]] = line[p];
  }
  return board;
}

int WideBoard::emptyCount(const Board& board) {
  int count = 0;
  for (std::uint8_t e : board) count += e == 0 ? 1 : 0;
  return count;
}

bool WideBoard::hasMove(const Board& board) {
  for (int k = 0; k < 16; ++k) {
    if (board[k] == 0) return true;
    // The column test keeps cell 3, the end of row 0, from being compared with cell 4, the start
    // of row 1.
    if (k % 4 < 3 && board[k] == board[k + 1]) return true;
    if (k < 12 && board[k] == board[k + 4]) return true;
  }
  return false;
}

void WideBoard::heuristicSums(const Board& board, int& s0, int& s1) {
  s0 = 0;
  s1 = 0;
  for (int k = 0; k < 16; ++k) {
    // Weights apply to the face value: exponent 4 counts as 16, an empty cell as 0.
    const int value = tileValue(board[k]);
    s0 += weight_matrices[0][k / 4][k % 4] * value;
    s1 += weight_matrices[1][k / 4][k % 4] * value;
  }
}

bool WideBoard::Memo::find(const Board& board, int plies, double& value) const {
  const auto it = mValues.find(Key{board, plies});
  if (it == mValues.end()) return false;
  value = it->second;
  return true;
}

void WideBoard::Memo::store(const Board& board, int plies, double value) { mValues[Key{board, plies}] = value; }

std::size_t WideBoard::Memo::KeyHash::operator()(const Key& key) const {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::memcpy(&a, key.board.data(), 8);
  std::memcpy(&b, key.board.data() + 8, 8);
  // Keys are compared in full, so a hash collision costs time but cannot return another board's
  // value.
  std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
  h ^= static_cast<std::uint64_t>(key.plies) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace game
