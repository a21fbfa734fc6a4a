/*
 * Holds the packed board, and alongside it the wide one, to the plain Grid functions. One
 * fixed-seed set of boards goes through the round trip and the comparison of shifts, hasMove and
 * heuristic sums; hand-made boards cover refused values and the order of empty cells.
 */
#include "game/rules/PackedBoard.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/rules/Solver.h"
#include "game/rules/WideBoard.h"
#include "tests/support/RandomBoards.h"

namespace game {
namespace {

std::vector<Grid> sampleBoards() {
  engine::Random random;
  random.seed(9);
  std::vector<Grid> all;
  for (int i = 0; i < 400; ++i) all.push_back(boards::scatteredBoard(random, 15, i % 4 == 0 ? 0.0f : 0.4f));
  // Many equal neighbours, so merges and full boards come up often.
  for (int i = 0; i < 200; ++i) all.push_back(boards::scatteredBoard(random, 2, i % 3 == 0 ? 0.0f : 0.3f));
  return all;
}

TEST(PackedBoardTest, PackAndUnpackKeepEveryCell) {
  for (const Grid& grid : sampleBoards()) {
    const auto packed = PackedBoard::pack(grid);
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(PackedBoard::unpack(*packed), grid);
  }
}

// 65536 and 4194304 need exponents 16 and 22, above the limit of 15; 3 and 6 are no powers of two,
// and 1 and -2 fall below the smallest tile.
TEST(PackedBoardTest, PackRefusesWhatFourBitsCannotHold) {
  for (int value : {65536, 4194304, 3, 1, -2, 6}) {
    Grid grid{};
    grid[2][1] = value;
    EXPECT_FALSE(PackedBoard::pack(grid).has_value()) << value;
  }
}

TEST(PackedBoardTest, ShiftsHasMoveAndHeuristicMatchTheBoardForms) {
  for (const Grid& grid : sampleBoards()) {
    const PackedBoard::Board packed = *PackedBoard::pack(grid);
    const WideBoard::Board wide = WideBoard::pack(grid);
    for (int direction = 0; direction < 4; ++direction) {
      // moveKI works in place, so each direction starts from a fresh copy of the board.
      Grid expected = grid;
      moveKI(expected, direction);
      // Tiles of 32768 that meet would need five bits; the solver never packs such a board.
      if (!PackedBoard::pack(expected)) continue;
      EXPECT_EQ(PackedBoard::unpack(PackedBoard::shift(packed, direction)), expected) << direction;
      EXPECT_EQ(WideBoard::shift(wide, direction), WideBoard::pack(expected)) << direction;
    }
    EXPECT_EQ(PackedBoard::hasMove(packed), hasMove(grid));
    EXPECT_EQ(WideBoard::hasMove(wide), hasMove(grid));
    int s0 = 0, s1 = 0;
    PackedBoard::heuristicSums(packed, s0, s1);
    // heuristicSums leaves the signs in place; the larger absolute value must be taken here to
    // reach the score that evaluateHeuristic returns.
    EXPECT_EQ(std::max(std::abs(s0), std::abs(s1)), evaluateHeuristic(grid));
    WideBoard::heuristicSums(wide, s0, s1);
    EXPECT_EQ(std::max(std::abs(s0), std::abs(s1)), evaluateHeuristic(grid));
  }
}

// With k = 4y + x the cleared cells (3, 0), (0, 1) and (2, 3) become 3, 4 and 14. Walking x in the
// outer loop would give 4, 14, 3 instead.
TEST(PackedBoardTest, EmptyCellsComeRowByRow) {
  Grid grid{};
  for (auto& column : grid) column.fill(2);
  grid[3][0] = 0;
  grid[0][1] = 0;
  grid[2][3] = 0;
  const PackedBoard::Board packed = *PackedBoard::pack(grid);
  std::vector<int> cells;
  PackedBoard::forEachEmpty(packed, [&](int k) { cells.push_back(k); });
  EXPECT_EQ(cells, (std::vector<int>{3, 4, 14}));
  EXPECT_EQ(PackedBoard::emptyCount(packed), 3);
  // place takes an exponent and ORs it in, so the cell must be empty: exponent 2 in the cleared
  // cell 4 reads back as a 4 at (0, 1).
  EXPECT_EQ(PackedBoard::unpack(PackedBoard::place(packed, 4, 2))[0][1], 4);
}

}  // namespace
}  // namespace game
