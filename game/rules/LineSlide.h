// The move of one line of four cells toward index 0, shared by every board form (values,
// exponents packed in 16 bits, exponents in bytes): tiles close up toward the front, and two
// equal neighbours become one tile of `merged(value)`. A tile produced by a merge does not merge
// again in the same move.
#pragma once

#include <array>

namespace game {

template <class Cell, class Merge>
constexpr void slideLine(std::array<Cell, 4>& cells, Merge merged) {
  int w = 0;
  for (int j = 1; j < 4; ++j) {
    const Cell value = cells[j];
    if (value == 0) continue;
    if (cells[w] == 0) {
      cells[w] = value;
      cells[j] = 0;
    } else if (cells[w] == value) {
      cells[w] = merged(value);
      cells[j] = 0;
      ++w;
    } else {
      cells[j] = 0;
      ++w;
      cells[w] = value;
    }
  }
}

}  // namespace game
