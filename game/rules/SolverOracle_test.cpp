// The fast solver against the plain transcription of the search: same direction and the same
// expected value, bit for bit, on boards from real play and on scattered boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/Expectimax.h"
#include "game/rules/PackedBoard.h"
#include "game/rules/SearchMemo.h"
#include "game/rules/Solver.h"
#include "game/rules/WideBoard.h"
#include "tests/support/LiteralSolver.h"
#include "tests/support/RandomBoards.h"

namespace game {
namespace {

// Prints the cells with y outermost, so a failure message lists the board row by row.
std::string describe(const Grid& grid) {
  std::string text;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) text += std::to_string(grid[x][y]) + " ";
  }
  return text;
}

// The values are compared exactly, without a tolerance, so even a changed order of floating-point
// additions in the search can fail here while the direction stays the same. A failed assertion
// leaves this helper only; the calling test goes on to its next statement.
void expectSameAsLiteral(const std::vector<Grid>& boards, int depth) {
  int decided = 0;
  for (const Grid& grid : boards) {
    const literal::Choice expected = literal::bestDirectionWithValue(grid, depth);
    const SolverChoice actual = searchBestDirection(grid, depth);
    ASSERT_EQ(actual.direction, expected.direction) << "depth " << depth << " board " << describe(grid);
    ASSERT_EQ(actual.value, expected.value) << "depth " << depth << " board " << describe(grid);
    decided += expected.direction >= 0 ? 1 : 0;
  }
  // The sets are meant to exercise decisions, not boards without a move.
  EXPECT_GT(decided, static_cast<int>(boards.size()) * 9 / 10);
}

// Joins played boards, randomly played ones and scattered ones. The three sources take the seeds
// seed, seed + 1 and seed + 2, so callers should keep their seeds at least three apart to avoid
// sharing a stream.
std::vector<Grid> mixedBoards(std::uint32_t seed, int played, int randomPlayed, int scattered, int wide) {
  std::vector<Grid> all = boards::playedBoards(seed, played, 1, 14, false);
  const std::vector<Grid> random = boards::playedBoards(seed + 1, randomPlayed, 1, 14, true);
  all.insert(all.end(), random.begin(), random.end());
  engine::Random generator;
  generator.seed(seed + 2);
  for (int i = 0; i < scattered; ++i) all.push_back(boards::scatteredBoard(generator, 11, 0.45f));
  // Large tiles: the wide form, and boards near the edge of the packed one.
  for (int i = 0; i < wide; ++i) all.push_back(boards::scatteredBoard(generator, i % 2 == 0 ? 22 : 15, 0.5f));
  return all;
}

TEST(SolverOracleTest, DepthOneMatchesTheLiteralSearch) { expectSameAsLiteral(mixedBoards(11, 150, 100, 100, 50), 1); }

TEST(SolverOracleTest, DepthTwoMatchesTheLiteralSearch) { expectSameAsLiteral(mixedBoards(22, 120, 80, 60, 40), 2); }

// The search tree grows many times over with each further turn, so this test asks for far fewer
// boards than the two above.
TEST(SolverOracleTest, DepthThreeMatchesTheLiteralSearch) {
  std::vector<Grid> all = boards::playedBoards(33, 24, 6, 10, false);
  engine::Random generator;
  generator.seed(34);
  for (int i = 0; i < 8; ++i) all.push_back(boards::scatteredBoard(generator, 16, 0.55f));
  expectSameAsLiteral(all, 3);
}

// The boards reach the packed limit in different ways: by two rounds of merging 16384s, by a ready
// pair of 32768s, by a tile sum of exactly 65536, and by tiles that are already too large.
TEST(SolverOracleTest, TilesThatOutgrowThePackedFormStayExact) {
  auto rows = [](std::array<std::array<int, 4>, 4> r) {
    Grid grid{};
    for (int y = 0; y < 4; ++y) {
      // The literals are written row by row, while Grid takes x first, hence the swapped indices.
      for (int x = 0; x < 4; ++x) grid[x][y] = r[y][x];
    }
    return grid;
  };
  const std::vector<Grid> edge = {
      rows({{{16384, 16384, 16384, 16384}, {2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0, 0}}}),
      rows({{{32768, 32768, 4, 2}, {8, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}}}),
      rows({{{32768, 16384, 8192, 4096}, {2048, 1024, 512, 256}, {128, 64, 32, 16}, {8, 8, 0, 0}}}),
      rows({{{4194304, 4194304, 2097152, 2}, {0, 0, 0, 0}, {4, 0, 0, 0}, {0, 0, 2, 0}}}),
      rows({{{2097152, 1048576, 524288, 0}, {1048576, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 4}}}),
  };
  for (const Grid& grid : edge) EXPECT_FALSE(packedSearchFits(grid, 2)) << describe(grid);
  // At depth 1 the first board still fits the packed form, as one move builds 32768 at most; at
  // depth 2 it moves to the wide form. The two calls therefore take it through both.
  expectSameAsLiteral(edge, 1);
  expectSameAsLiteral(edge, 2);
}

// Runs both forms directly, since searchBestDirection would choose just one of them for each
// board.
TEST(SolverOracleTest, PackedAndWideFormsAgreeWhereBothApply) {
  const std::vector<Grid> all = boards::playedBoards(44, 60, 2, 12, false);
  for (int depth = 1; depth <= 2; ++depth) {
    for (const Grid& grid : all) {
      // This has to hold before the comparison means anything: past exponent 15 a packed merge
      // would leave the tile at 32768, and the two forms would part.
      ASSERT_TRUE(packedSearchFits(grid, depth));
      // As constructed, this memo has storage for the lowest level only. Entries for higher plies
      // are dropped, which may cost time but must not change a value.
      SearchMemo packedMemo;
      const SolverChoice packed =
          Expectimax<PackedBoard, SearchMemo>(packedMemo).best(*PackedBoard::pack(grid), depth);
      WideBoard::Memo wideMemo;
      const SolverChoice wide = Expectimax<WideBoard, WideBoard::Memo>(wideMemo).best(WideBoard::pack(grid), depth);
      EXPECT_EQ(packed.direction, wide.direction) << describe(grid);
      EXPECT_EQ(packed.value, wide.value) << describe(grid);
    }
  }
}

}  // namespace
}  // namespace game
