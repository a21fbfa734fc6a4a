// A board packed into one 64-bit word for the solver: cell (x, y) holds the exponent of its tile
// (0 empty, e for 2^e) in the four bits at 4 * (4y + x), so row y is the 16 bits at 16y. Tiles up
// to 32768 fit. Line moves and heuristic terms come from tables over all 65536 lines.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "game/board/Grid.h"

namespace game {

class PackedBoard {
 public:
  using Board = std::uint64_t;
  static constexpr int kMaxExponent = 15;

  // Packs a board whose tiles are all powers of two up to 32768; nothing otherwise.
  static std::optional<Board> pack(const Grid& grid);
  static Grid unpack(Board board);

  static Board shift(Board board, int direction) {
    const Tables& t = tables();
    switch (direction) {
      case 0:
        for (int x = 0; x < 4; ++x) board ^= t.colUpDelta[column(board, x)] << (4 * x);
        break;
      case 1:
        for (int y = 0; y < 4; ++y) board ^= Board{t.rowRightDelta[row(board, y)]} << (16 * y);
        break;
      case 2:
        for (int x = 0; x < 4; ++x) board ^= t.colDownDelta[column(board, x)] << (4 * x);
        break;
      default:
        for (int y = 0; y < 4; ++y) board ^= Board{t.rowLeftDelta[row(board, y)]} << (16 * y);
        break;
    }
    return board;
  }

  // One bit per empty cell, at bit 4k for cell k = 4y + x.
  static Board emptyMask(Board board) {
    Board t = board | (board >> 1);
    t |= t >> 2;
    return ~t & kLowBits;
  }

  static int emptyCount(Board board) { return std::popcount(emptyMask(board)); }

  // Calls f(k) for every empty cell k = 4y + x, in ascending k (y outer, x inner).
  template <class F>
  static void forEachEmpty(Board board, F&& f) {
    for (Board mask = emptyMask(board); mask != 0; mask &= mask - 1) f(std::countr_zero(mask) / 4);
  }

  static Board place(Board board, int k, int exponent) {
    return board | (static_cast<Board>(exponent) << (4 * k));
  }

  static bool hasMove(Board board) {
    if (emptyMask(board) != 0) return true;
    // Neighbours along x: cell k against k + 1, for x < 3. Along y: cell k against k + 4, y < 3.
    const Board alongX = emptyMask(board ^ (board >> 4)) & 0x0111011101110111ull;
    const Board alongY = emptyMask(board ^ (board >> 16)) & 0x0000111111111111ull;
    return (alongX | alongY) != 0;
  }

  // The two weighted sums of the heuristic, in exact integer arithmetic.
  static void heuristicSums(Board board, int& s0, int& s1) {
    const Tables& t = tables();
    s0 = 0;
    s1 = 0;
    for (int y = 0; y < 4; ++y) {
      const unsigned r = row(board, y);
      s0 += t.rowTowardX0[r] - y * t.rowSum[r];
      s1 += t.rowTowardX3[r] - y * t.rowSum[r];
    }
  }

 private:
  static constexpr Board kLowBits = 0x1111111111111111ull;

  struct Tables {
    std::array<std::uint16_t, 65536> rowLeftDelta;   // row XOR its move toward x = 0
    std::array<std::uint16_t, 65536> rowRightDelta;  // toward x = 3
    std::array<Board, 65536> colUpDelta;             // column spread over the rows, toward y = 0
    std::array<Board, 65536> colDownDelta;           // toward y = 3
    std::array<std::int32_t, 65536> rowTowardX0;     // sum of (3 - x) * value
    std::array<std::int32_t, 65536> rowTowardX3;     // sum of x * value
    std::array<std::int32_t, 65536> rowSum;          // sum of values
  };
  static const Tables& tables();

  static unsigned row(Board board, int y) { return static_cast<unsigned>((board >> (16 * y)) & 0xFFFF); }
  // Column x as a line: cell y in the four bits at 4y.
  static unsigned column(Board board, int x) {
    const Board t = (board >> (4 * x)) & 0x000F000F000F000Full;
    return static_cast<unsigned>((t | (t >> 12) | (t >> 24) | (t >> 36)) & 0xFFFF);
  }
};

}  // namespace game
