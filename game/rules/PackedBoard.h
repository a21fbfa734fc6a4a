// A board packed into one 64-bit word for the solver: cell (x, y) holds the exponent of its tile
// (0 empty, e for 2^e) in the four bits at 4 * (4y + x), so row y is the 16 bits at 16y. Tiles up
// to 32768 fit. Line moves come from tables over all 65536 lines, the heuristic's sums from tables
// over the 256 values of each byte (two cells).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "game/base/Grid.h"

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
      case 0: return transpose(moveRows(transpose(board), t.towardFront));
      case 1: return moveRows(board, t.towardBack);
      case 2: return transpose(moveRows(transpose(board), t.towardBack));
      default: return moveRows(board, t.towardFront);
    }
  }

  // All four directions at once; up and down share one transposition.
  static void shiftAll(Board board, Board out[4]) {
    const Tables& t = tables();
    const Board turned = transpose(board);
    out[0] = transpose(moveRows(turned, t.towardFront));
    out[1] = moveRows(board, t.towardBack);
    out[2] = transpose(moveRows(turned, t.towardBack));
    out[3] = moveRows(board, t.towardFront);
  }

  // Swaps x and y: in the transposed board row x holds column x, cell y at 4y.
  static Board transpose(Board b) {
    // Swap the off-diagonal cells inside each 2 x 2 block, then the off-diagonal blocks.
    b = (b & nibbles({0, 2, 5, 7, 8, 10, 13, 15})) | ((b & nibbles({1, 3, 9, 11})) << 12) |
        ((b & nibbles({4, 6, 12, 14})) >> 12);
    return (b & nibbles({0, 1, 4, 5, 10, 11, 14, 15})) | ((b & nibbles({2, 3, 6, 7})) << 24) |
           ((b & nibbles({8, 9, 12, 13})) >> 24);
  }

  // One bit per empty cell, at bit 4k for cell k = 4y + x.
  static Board emptyMask(Board board) {
    Board t = board | (board >> 1);
    t |= t >> 2;
    return ~t & kLowBits;
  }

  static int emptyCount(Board board) {
    // The product's top four bits add up the one-bit flags of all sixteen cells (a portable
    // popcount: without a popcount instruction std::popcount becomes a library call).
    const Board mask = emptyMask(board);
    return mask == kLowBits ? 16 : static_cast<int>((mask * kLowBits) >> 60);
  }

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

  // The two weighted sums of the heuristic, in exact integer arithmetic: each byte of the board
  // (two cells) looks up its share of both sums.
  static void heuristicSums(Board board, int& s0, int& s1) {
    const Tables& t = tables();
    s0 = 0;
    s1 = 0;
    for (int j = 0; j < 8; ++j) {
      const WeightedPair& share = t.weightedBytes[j][(board >> (8 * j)) & 0xFF];
      s0 += share.s0;
      s1 += share.s1;
    }
  }

 private:
  static constexpr Board kLowBits = 0x1111111111111111ull;

  // Every 16-bit line moved toward its first cell (bits 0-3) and toward its last.
  struct WeightedPair {
    std::int32_t s0;
    std::int32_t s1;
  };
  struct Tables {
    std::array<std::uint16_t, 65536> towardFront;
    std::array<std::uint16_t, 65536> towardBack;
    // [j][byte]: the two cells 2j and 2j + 1 weighted by both heuristic tables.
    std::array<std::array<WeightedPair, 256>, 8> weightedBytes;
  };
  static const Tables& tables();

  static constexpr Board nibbles(std::initializer_list<int> cells) {
    Board mask = 0;
    for (int k : cells) mask |= Board{0xF} << (4 * k);
    return mask;
  }

  static Board moveRows(Board board, const std::array<std::uint16_t, 65536>& table) {
    return Board{table[board & 0xFFFF]} | (Board{table[(board >> 16) & 0xFFFF]} << 16) |
           (Board{table[(board >> 32) & 0xFFFF]} << 32) | (Board{table[board >> 48]} << 48);
  }
};

}  // namespace game
