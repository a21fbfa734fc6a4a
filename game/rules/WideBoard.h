// The solver's board form for boards whose tiles can outgrow the packed form (65536 and up): one
// exponent per cell, cell k = 4y + x, with a memo over whole boards. Slower, same results.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "game/base/Grid.h"

namespace game {

class WideBoard {
 public:
  using Board = std::array<std::uint8_t, 16>;

  // Every value must be 0 or a power of two from 2 to 2^30.
  static Board pack(const Grid& grid);

  static Board shift(Board board, int direction);
  static void shiftAll(const Board& board, Board out[4]) {
    for (int direction = 0; direction < 4; ++direction) out[direction] = shift(board, direction);
  }
  static int emptyCount(const Board& board);
  template <class F>
  static void forEachEmpty(const Board& board, F&& f) {
    for (int k = 0; k < 16; ++k) {
      if (board[k] == 0) f(k);
    }
  }
  static Board place(Board board, int k, int exponent) {
    board[k] = static_cast<std::uint8_t>(exponent);
    return board;
  }
  static bool hasMove(const Board& board);
  static void heuristicSums(const Board& board, int& s0, int& s1);

  class Memo {
   public:
    bool find(const Board& board, int plies, double& value) const;
    void store(const Board& board, int plies, double value);

   private:
    struct Key {
      Board board;
      int plies;
      bool operator==(const Key&) const = default;
    };
    struct KeyHash {
      std::size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, double, KeyHash> mValues;
  };
};

}  // namespace game
