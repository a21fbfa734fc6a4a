/*
 * Pins the solver's rules with small boards whose results can be worked out by hand: the line
 * move, the heuristic, hasMove, the hash, the choice among directions and the choice of board
 * form. Where a second implementation exists, the result is also compared with the game's Board or
 * the literal solver. Most boards are written as rows and turned into grid[x][y] by fromRows.
 */
#include "game/rules/Solver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LiteralSolver.h"
#include "tests/support/RandomBoards.h"

namespace game {
namespace {

// Rows y = 0..3, each x = 0..3, as a player reads the board.
Grid fromRows(const std::array<std::array<int, 4>, 4>& rows) {
  Grid grid{};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) grid[x][y] = rows[y][x];
  }
  return grid;
}

// Four 2s become 4 4 0 0, not 8: the first merge moves the write position on, so the next pair
// builds its own tile. In 4 2 2 0 the merged 4 likewise stays apart from the 4 in front of it.
TEST(SolverTest, MoveCellsCompactsAndMergesTowardTheFront) {
  struct Case {
    std::array<int, 4> before, after;
  };
  const std::vector<Case> cases = {
      {{2, 2, 2, 2}, {4, 4, 0, 0}}, {{0, 2, 0, 2}, {4, 0, 0, 0}}, {{2, 4, 0, 0}, {2, 4, 0, 0}},
      {{4, 4, 8, 0}, {8, 8, 0, 0}}, {{2, 0, 2, 4}, {4, 4, 0, 0}}, {{0, 0, 0, 2}, {2, 0, 0, 0}},
      {{2, 2, 4, 4}, {4, 8, 0, 0}}, {{8, 0, 0, 8}, {16, 0, 0, 0}}, {{2, 4, 2, 4}, {2, 4, 2, 4}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}}, {{4, 2, 2, 0}, {4, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    std::array<int, 4> cells = c.before;
    moveCells(cells);
    EXPECT_EQ(cells, c.after) << c.before[0] << " " << c.before[1] << " " << c.before[2] << " " << c.before[3];
  }
}

// Both sides start from the same grid in each direction, so the real board's rules are the
// reference and a difference in one direction cannot carry over to the next.
TEST(SolverTest, MoveKIPlaysTheSameMovesAsTheBoard) {
  engine::Random random;
  random.seed(77);
  for (int i = 0; i < 200; ++i) {
    const Grid start = boards::scatteredBoard(random, 6, 0.4f);
    for (int direction = 0; direction < 4; ++direction) {
      Board board;
      board.grid = start;
      boards::playDirection(board, direction);
      Grid shifted = start;
      moveKI(shifted, direction);
      EXPECT_EQ(shifted, board.grid) << "direction " << direction;
    }
  }
}

// The first case is 3 * 2 = 6 from table 0. In the case won by table 1, table 0 gives 12 - 6 + 0 =
// 6, while the 8 at (0, 3) gives 8 * -3 = -24 in table 1, so the score is 24.
TEST(SolverTest, HeuristicWeighsTilesTowardTheCorners) {
  struct Case {
    std::string name;
    std::vector<std::array<int, 3>> tiles;  // x, y, value
    int expected;
  };
  const std::vector<Case> cases = {
      {"2 at (0,0)", {{0, 0, 2}}, 6},
      {"2 at (3,0)", {{3, 0, 2}}, 6},
      {"2 at (1,2)", {{1, 2, 2}}, 2},
      {"opposite corners cancel", {{0, 0, 2}, {3, 3, 2}}, 0},
      {"table 0 wins", {{0, 0, 4}, {3, 3, 2}}, 6},
      {"table 1 through the absolute value", {{0, 0, 4}, {3, 3, 2}, {0, 3, 8}}, 24},
      {"empty board", {}, 0},
  };
  for (const Case& c : cases) {
    Grid grid{};
    for (const auto& t : c.tiles) grid[t[0]][t[1]] = t[2];
    EXPECT_EQ(evaluateHeuristic(grid), c.expected) << c.name;
  }
}

TEST(SolverTest, HasMoveSeesEmptyCellsAndEqualNeighbours) {
  // A checkerboard of 2s and 4s is full and has no equal neighbours, so it offers no move; the
  // boards below change it just enough to open one.
  const Grid dead = fromRows({{{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}}});
  EXPECT_FALSE(hasMove(dead));
  Grid withEmpty = dead;
  withEmpty[2][2] = 0;
  EXPECT_TRUE(hasMove(withEmpty));
  Grid pairAlongX = dead;
  pairAlongX[1][3] = 4;  // now equal to its neighbours (0, 3) and (2, 3)
  EXPECT_TRUE(hasMove(pairAlongX));
  // The two 8s at (3, 2) and (3, 3) form the one equal pair, which only the comparison along y can
  // find.
  Grid pairAlongY = fromRows({{{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 8}, {4, 2, 4, 8}}});
  EXPECT_TRUE(hasMove(pairAlongY));
}

TEST(SolverTest, HashIsTheSignedDecimalFnvAccumulation) {
  // Sixteen rounds of multiplying by 16777619 from 2166136261, wrapped to 64 bits, as signed.
  EXPECT_EQ(calcHash(Grid{}), "3031955301644966149");
  // a and b hold the same single 2, as the second and the fifth cell hashed. Their keys differ
  // because each later cell multiplies the hash again, so position counts as well as value.
  Grid a{};
  a[1][0] = 2;
  Grid b{};
  b[0][1] = 2;
  EXPECT_NE(calcHash(a), calcHash(b));
  EXPECT_NE(calcHash(a), calcHash(Grid{}));
  EXPECT_EQ(calcHash(a), literal::calcHash(a));
}

TEST(SolverTest, NoDirectionThatChangesTheBoardGivesMinusOne) {
  const Grid dead = fromRows({{{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}}});
  for (int depth = 1; depth <= 3; ++depth) EXPECT_EQ(bestDirection(dead, depth), -1);
  const SolverChoice choice = searchBestDirection(dead, 2);
  EXPECT_EQ(choice.value, 0.0);
}

// Down finds the tiles at their edge already, and left and right find a full row without equal
// neighbours. Those three leave the board as it is and must not be candidates, whatever they would
// score.
TEST(SolverTest, TheOnlyChangingDirectionIsChosen) {
  // Only the bottom row holds tiles, all different: only up moves anything.
  const Grid grid = fromRows({{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 4, 8, 16}}});
  for (int depth = 1; depth <= 3; ++depth) EXPECT_EQ(bestDirection(grid, depth), 0);
}

// Before the new tile, up scores 8*3 + 2*1 = 26 in table 0 and down scores -24 - 2 = -26 in table
// 1, so their absolute values are equal.
TEST(SolverTest, EqualValuesGoToTheLaterDirection) {
  // Up and down score exactly the same here and better than right and left.
  const Grid grid = fromRows({{{0, 0, 0, 0}, {0, 0, 2, 0}, {8, 0, 0, 0}, {0, 0, 0, 0}}});
  Grid up = grid;
  literal::moveKI(up, 0);
  Grid down = grid;
  literal::moveKI(down, 2);
  // This confirms the tie itself. Without it, the expected 2 could come from a better score for
  // down and would say nothing about the tie rule.
  ASSERT_EQ(literal::computerMove(up, 1), literal::computerMove(down, 1));
  EXPECT_EQ(bestDirection(grid, 1), 2);
}

// A lost position is worth 0.0, the same value that comes with -1, so callers must tell the two
// apart by the direction.
TEST(SolverTest, ADirectionIntoALostBoardStillBeatsNone) {
  // All tiles differ and are too large to meet a new 2 or 4; only up and left change anything,
  // and both lose at once: 0 for both, and the later one wins.
  const Grid grid = fromRows({{{0, 8, 16, 32}, {64, 128, 256, 512}, {1024, 2048, 4096, 8192}, {16384, 32, 64, 128}}});
  for (int depth = 1; depth <= 2; ++depth) {
    const SolverChoice choice = searchBestDirection(grid, depth);
    EXPECT_EQ(choice.direction, 3);
    EXPECT_EQ(choice.value, 0.0);
  }
}

// searchBestDirection raises the depth to 1 before it picks a board form, so 0 and negative depths
// give the one-turn answer.
TEST(SolverTest, DepthBelowOneSearchesOneTurn) {
  const Grid grid = fromRows({{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 2}}});
  EXPECT_EQ(bestDirection(grid, 0), bestDirection(grid, 1));
  EXPECT_EQ(bestDirection(grid, -3), bestDirection(grid, 1));
}

// Each case compares the smaller of two bounds, the top tile doubled once per turn and the tile
// sum plus 4 per turn, with 65536. One 32768 and a 2 at depth 3 give 32770 + 12 = 32782, which
// fits although doubling alone would not.
TEST(SolverTest, PackedFormIsChosenFromTheLargestReachableTile) {
  struct Case {
    std::string name;
    Grid grid;
    int depth;
    bool fits;
  };
  const Grid small = fromRows({{{2, 4, 8, 16}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
  const Grid top32768 = fromRows({{{32768, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
  const Grid pairOf32768 = fromRows({{{32768, 32768, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
  // The top tile is only 16384, but two merges below the first move build 65536.
  const Grid four16384 = fromRows({{{16384, 16384, 16384, 16384}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
  // The tiles add up to 65528, so the sum bound is 65532 at depth 1 and exactly 65536 at depth 2.
  // The limit itself is already refused.
  const Grid nearLimit = fromRows({{{32768, 16384, 8192, 4096}, {2048, 1024, 512, 256}, {128, 64, 32, 16}, {8, 0, 0, 0}}});
  const Grid huge = fromRows({{{4194304, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
  const std::vector<Case> cases = {
      {"small tiles", small, 8, true},
      {"one 32768 and a 2", top32768, 3, true},
      {"two 32768", pairOf32768, 1, false},
      {"four 16384, one move: 32768 at most", four16384, 1, true},
      {"four 16384, two moves: 65536", four16384, 2, false},
      {"sum just below the limit at depth 1", nearLimit, 1, true},
      {"sum reaches the limit at depth 2", nearLimit, 2, false},
      {"a tile of 4194304", huge, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(packedSearchFits(c.grid, c.depth), c.fits) << c.name;
}

}  // namespace
}  // namespace game
