/*
 * Packs a 4 by 4 board into one 64-bit number, four bits a cell holding the tile's power of two,
 * with 0 for an empty cell. Slides and row sums come from tables that tables() fills once, on its
 * first call, for every 16-bit line. pack can refuse a board, so its result has to be checked
 * before use; unpack turns the number back into a grid.
 */
#include "game/board/PackedBoard.h"

#include <bit>
#include <memory>

namespace game {

namespace {

using Line = std::array<unsigned, 4>;

Line unpackLine(unsigned bits) {
  return {bits & 0xF, (bits >> 4) & 0xF, (bits >> 8) & 0xF, (bits >> 12) & 0xF};
}

unsigned packLine(const Line& line) { return line[0] | (line[1] << 4) | (line[2] << 8) | (line[3] << 12); }

Line reversed(const Line& line) { return {line[3], line[2], line[1], line[0]}; }

// The line move on exponents, toward index 0; a merged tile does not merge again. A merge of two
// 32768s would need 65536, which the search never builds in this form, so it stays at 15.
Line slide(Line cells) {
  // w is the slot being filled, and it moves on after a merge. {1, 1, 2, 0} first becomes {2, 0,
  // 2, 0} with w = 1, then {2, 2, 0, 0}: the merged 2 is left alone.
  int w = 0;
  for (int j = 1; j < 4; ++j) {
    const unsigned value = cells[j];
    if (value == 0) continue;
    if (cells[w] == 0) {
      cells[w] = value;
      cells[j] = 0;
    } else if (cells[w] == value) {
      cells[w] = value < PackedBoard::kMaxExponent ? value + 1 : value;
      cells[j] = 0;
      ++w;
    } else {
      // Cleared before the write because the next slot can be j itself, as with {1, 2, 0, 0}; the
      // other order would erase the tile.
      cells[j] = 0;
      ++w;
      cells[w] = value;
    }
  }
  return cells;
}

std::uint64_t spreadColumn(unsigned bits) {
  const Line line = unpackLine(bits);
  std::uint64_t spread = 0;
  for (int y = 0; y < 4; ++y) spread |= std::uint64_t{line[y]} << (16 * y);
  return spread;
}

int tileValue(unsigned exponent) { return exponent == 0 ? 0 : 1 << exponent; }

}  // namespace

const PackedBoard::Tables& PackedBoard::tables() {
  static const std::unique_ptr<Tables> kTables = [] {
    auto t = std::make_unique<Tables>();
    for (unsigned bits = 0; bits < 65536; ++bits) {
      const Line line = unpackLine(bits);
      const unsigned towardFront = packLine(slide(line));
      const unsigned towardBack = packLine(reversed(slide(reversed(line))));
      // XOR with the delta turns a line into its slid form, and a delta of 0 means nothing moves.
      // 0x0011 slides to 0x0002, so its delta is 0x0013.
      t->rowLeftDelta[bits] = static_cast<std::uint16_t>(bits ^ towardFront);
      t->rowRightDelta[bits] = static_cast<std::uint16_t>(bits ^ towardBack);
      t->colUpDelta[bits] = spreadColumn(bits ^ towardFront);
      t->colDownDelta[bits] = spreadColumn(bits ^ towardBack);
      std::int32_t toX0 = 0, toX3 = 0, sum = 0;
      for (int x = 0; x < 4; ++x) {
        const int value = tileValue(line[x]);
        toX0 += (3 - x) * value;
        toX3 += x * value;
        sum += value;
      }
      t->rowTowardX0[bits] = toX0;
      t->rowTowardX3[bits] = toX3;
      t->rowSum[bits] = sum;
    }
    return t;
  }();
  return *kTables;
}

std::optional<PackedBoard::Board> PackedBoard::pack(const Grid& grid) {
  Board board = 0;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const int value = grid[x][y];
      if (value == 0) continue;
      // Accepts powers of two from 2 to 32768. A 1 would have exponent 0 and read back as empty,
      // and the range test turns away negative values before the cast to unsigned.
      if (value < 2 || value > (1 << kMaxExponent) || !std::has_single_bit(static_cast<unsigned>(value))) {
        return std::nullopt;
      }
      const auto exponent = static_cast<Board>(std::countr_zero(static_cast<unsigned>(value)));
      board |= exponent << (4 * (4 * y + x));
    }
  }
  return board;
}

Grid PackedBoard::unpack(Board board) {
  Grid grid{};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      grid[x][y] = tileValue(static_cast<unsigned>((board >> (4 * (4 * y + x))) & 0xF));
    }
  }
  return grid;
}

}  // namespace game
