// The solver's search over one board form (packed or wide). Every value is the one the plain
// algorithm computes, bit for bit: chance nodes add 0.9 * value-with-a-2 and then
// 0.1 * value-with-a-4 cell by cell (y outer, x inner) and divide by the total of the weights
// added the same way, so equal values stay equal and ties fall as they would.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/rules/Solver.h"

namespace game {

// Form provides: Board, shift(b, dir), shiftAll(b, out[4]), emptyCount(b), forEachEmpty(b, f(k))
// with k = 4y + x ascending, place(b, k, exponent), hasMove(b), heuristicSums(b, s0, s1).
// Memo provides: find(b, pliesLeft, double&) and store(b, pliesLeft, value); a chance value
// depends only on the board and the plies left, so one memo may serve a whole decision.
template <class Form, class Memo>
class Expectimax {
 public:
  using Board = typename Form::Board;

  explicit Expectimax(Memo& memo) : mMemo(memo) {}

  SolverChoice best(Board board, int depth) {
    SolverChoice choice;
    for (int direction = 0; direction < 4; ++direction) {
      const Board moved = Form::shift(board, direction);
      if (moved == board) continue;
      const double value = chance(moved, 2 * depth - 1);
      // ">=": a later direction wins a tie, and any direction that changes the board beats none.
      if (value >= choice.value) {
        choice.value = value;
        choice.direction = direction;
      }
    }
    return choice;
  }

 private:
  // The expected value over the new tile, `plies` plies left (odd, at least 1).
  double chance(Board board, int plies) {
    if (plies <= 1) return chanceAboveLeaves(board);
    double known = 0.0;
    if (mMemo.find(board, plies, known)) return known;
    double sum = 0.0;
    int cells = 0;
    Form::forEachEmpty(board, [&](int k) {
      for (int t = 0; t < 2; ++t) sum += player(Form::place(board, k, t + 1), plies - 1) * PROBABILITIES[t];
      ++cells;
    });
    const double value = cells == 0 ? 0.0 : sum / totalWeight(cells);
    mMemo.store(board, plies, value);
    return value;
  }

  // The best value over the player's directions, `plies` plies left (even, at least 2).
  double player(Board board, int plies) {
    double result = 0.0;
    Board moves[4];
    Form::shiftAll(board, moves);
    for (const Board moved : moves) {
      if (moved == board) continue;
      // The level above the leaves is by far the most numerous: it stays out of the recursion.
      const double value = plies == 2 ? chanceAboveLeaves(moved) : chance(moved, plies - 1);
      if (value > result) result = value;
    }
    return result;
  }

  // The last new tile: every placement is a leaf.
  double chanceAboveLeaves(Board board) {
    double known = 0.0;
    if (mMemo.find(board, 1, known)) return known;
    known = leafAverage(board);
    mMemo.store(board, 1, known);
    return known;
  }

  // A placed tile adds its weight to both sums, so the board's sums are taken once; a leaf
  // without a move left scores 0.
  static double leafAverage(Board board) {
    int s0 = 0;
    int s1 = 0;
    Form::heuristicSums(board, s0, s1);
    const int empty = Form::emptyCount(board);
    if (empty == 0) return 0.0;
    double sum = 0.0;
    if (empty == 1) {
      // The new tile fills the board: a leaf can be lost.
      Form::forEachEmpty(board, [&](int k) {
        for (int t = 0; t < 2; ++t) {
          const bool alive = Form::hasMove(Form::place(board, k, t + 1));
          sum += static_cast<double>(alive ? leafScore(s0, s1, k, MOVES[t]) : 0) * PROBABILITIES[t];
        }
      });
    } else {
      // Both leaves of a cell at once: lanes (s0, s1) with a 2 and with a 4. The products are
      // the same binary64 products as one at a time, and the sum still takes them in order.
      using Int4 = std::int32_t __attribute__((vector_size(16)));
      using Double2 = double __attribute__((vector_size(16)));
      const Int4 sums = {s0, s1, s0, s1};
      const Double2 weights = {PROBABILITIES[0], PROBABILITIES[1]};
      Form::forEachEmpty(board, [&](int k) {
        Int4 added;
        std::memcpy(&added, kLeafWeights[k].data(), sizeof added);
        Int4 a = sums + added;
        const Int4 sign = a >> 31;
        a = (a ^ sign) - sign;
        const Int4 swapped = __builtin_shufflevector(a, a, 1, 0, 3, 2);
        const Int4 larger = a > swapped ? a : swapped;
        const Double2 leaves = {static_cast<double>(larger[0]), static_cast<double>(larger[2])};
        const Double2 products = leaves * weights;
        sum += products[0];
        sum += products[1];
      });
    }
    return sum / totalWeight(empty);
  }

  static int leafScore(int s0, int s1, int k, int value) {
    return std::max(std::abs(s0 + kWeight0[k] * value), std::abs(s1 + kWeight1[k] * value));
  }

  // 0.9 + 0.1 added once per empty cell, in the order of the chance loop.
  static double totalWeight(int cells) {
    static const std::array<double, 17> kTotals = [] {
      std::array<double, 17> totals{};
      double total = 0.0;
      for (int n = 1; n <= 16; ++n) {
        total += PROBABILITIES[0];
        total += PROBABILITIES[1];
        totals[n] = total;
      }
      return totals;
    }();
    return kTotals[cells];
  }

  static constexpr std::array<int, 16> weights(int m) {
    std::array<int, 16> w{};
    for (int k = 0; k < 16; ++k) w[k] = weight_matrices[m][k / 4][k % 4];
    return w;
  }
  static constexpr std::array<int, 16> kWeight0 = weights(0);
  static constexpr std::array<int, 16> kWeight1 = weights(1);
  // Per cell: what a new 2 and a new 4 there add to both sums.
  static constexpr std::array<std::array<std::int32_t, 4>, 16> leafWeights() {
    std::array<std::array<std::int32_t, 4>, 16> w{};
    for (int k = 0; k < 16; ++k) {
      w[k] = {MOVES[0] * kWeight0[k], MOVES[0] * kWeight1[k], MOVES[1] * kWeight0[k], MOVES[1] * kWeight1[k]};
    }
    return w;
  }
  alignas(16) static constexpr std::array<std::array<std::int32_t, 4>, 16> kLeafWeights = leafWeights();

  Memo& mMemo;
};

}  // namespace game
