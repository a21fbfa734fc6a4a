/*
 * Converts between Grid and the 64-bit word, and builds the lookup tables behind the packed shifts
 * and heuristic sums. The tables are filled once, on the first call of tables(), and only read
 * afterwards. The line tables run the shared slideLine, so packed moves follow the same merge rule
 * as the Grid form. Both conversions number the cells k = 4y + x, while Grid is indexed [x][y].
 */
#include "game/rules/PackedBoard.h"

#include <bit>
#include <memory>

#include "game/rules/LineSlide.h"
#include "game/rules/Solver.h"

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
  slideLine(cells, [](unsigned e) { return e < PackedBoard::kMaxExponent ? e + 1 : e; });
  return cells;
}

int tileValue(unsigned exponent) { return exponent == 0 ? 0 : 1 << exponent; }

}  // namespace

const PackedBoard::Tables& PackedBoard::tables() {
  static const std::unique_ptr<Tables> kTables = [] {
    auto t = std::make_unique<Tables>();
    for (unsigned bits = 0; bits < 65536; ++bits) {
      const Line line = unpackLine(bits);
      t->towardFront[bits] = static_cast<std::uint16_t>(packLine(slide(line)));
      // A move toward the back is a front move on the mirrored line: exponents 1 1 2 0 mirror to 0
      // 2 1 1, slide to 2 2 0 0 and mirror back to 0 0 2 2.
      t->towardBack[bits] = static_cast<std::uint16_t>(packLine(reversed(slide(reversed(line)))));
    }
    for (int j = 0; j < 8; ++j) {
      for (unsigned byte = 0; byte < 256; ++byte) {
        WeightedPair share{0, 0};
        for (int half = 0; half < 2; ++half) {
          const int k = 2 * j + half;
          // Byte 0x21 at j = 0 holds a 2 in cell 0 and a 4 in cell 1, so its shares are 3*2 + 2*4
          // = 14 and 0*2 + 1*4 = 4.
          const int value = tileValue((byte >> (4 * half)) & 0xF);
          share.s0 += weight_matrices[0][k / 4][k % 4] * value;
          share.s1 += weight_matrices[1][k / 4][k % 4] * value;
        }
        t->weightedBytes[j][byte] = share;
      }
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
      // A 1 has to be refused although it is a power of two: its exponent 0 would read back as an
      // empty cell.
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
