/*
 * Checks the board rules: sliding and merging, the merge flags and hooks, rotation, the end of the
 * game and the drawing of new tiles. One table of lines serves all four directions, because
 * lineCell maps a position counted from the target edge to a board cell and play picks the
 * matching move. The tests of random tiles keep a second generator on the same seed and replay the
 * expected draws on it. The last test holds the board's moves against the solver's moveKI on the
 * same grids.
 */
#include "game/rules/Board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/rules/Solver.h"
#include "tests/support/RandomBoards.h"

namespace game {
namespace {

using Line = std::array<int, 4>;

// The order differs from the solver's numbers, where right is 1 and left is 3, so a Dir must not
// be cast to a solver direction; the last test pairs them explicitly.
enum class Dir { Up, Left, Right, Down };

// Board cell of position p (0 = the edge the tiles travel toward) on line i for a direction.
BoardCell lineCell(Dir dir, int i, int p) {
  // For up and down, line i is the column x = i; for left and right it is the row y = i. For
  // example, Right with i = 1 and p = 0 gives (3, 1), the cell at the edge.
  switch (dir) {
    case Dir::Up: return {i, p};
    case Dir::Down: return {i, 3 - p};
    case Dir::Left: return {p, i};
    case Dir::Right: return {3 - p, i};
  }
  return {};
}

bool play(Board& board, Dir dir) {
  switch (dir) {
    case Dir::Up: return board.moveUp(0);
    case Dir::Left: return board.moveLeft();
    case Dir::Right: return board.moveRight();
    case Dir::Down: return board.moveDown();
  }
  return false;
}

// Records what the board hands to the scene controller.
class RecordingBoard : public Board {
 public:
  // Running totals as the hook received them, one entry per merge, not the gain of each merge.
  std::vector<int> scores;
  // Source x, source y, target x, target y, in the order of the calls, so a test can check the
  // order too.
  std::vector<std::array<int, 4>> travels;
  void onMergeScore(int s) override { scores.push_back(s); }
  void onTileTravel(int sx, int sy, int tx, int ty) override { travels.push_back({sx, sy, tx, ty}); }
};

// One line before and after a move, with index 0 at the edge the tiles travel toward. `gained` is
// the sum of the tiles made by merging.
struct LineCase {
  Line before;
  Line after;
  int gained;
  bool changed;
  std::vector<int> mergedAt;  // positions whose flag the move sets
};

// A tile made by a merge does not merge again in the same move, and pairs form from the target
// edge: 2 2 2 2 becomes 4 4 and not 8, and 4 0 4 4 becomes 8 4. Each merge adds its new tile, so 2
// 2 4 4 gains 4 + 8 = 12.
const std::vector<LineCase> kLineCases = {
    {{2, 2, 2, 0}, {4, 2, 0, 0}, 4, true, {0}},
    {{2, 2, 2, 2}, {4, 4, 0, 0}, 8, true, {0, 1}},
    {{4, 4, 8, 0}, {8, 8, 0, 0}, 8, true, {0}},
    {{2, 0, 2, 4}, {4, 4, 0, 0}, 4, true, {0}},
    {{0, 0, 0, 2}, {2, 0, 0, 0}, 0, true, {}},
    {{0, 2, 2, 0}, {4, 0, 0, 0}, 4, true, {0}},
    {{2, 2, 4, 4}, {4, 8, 0, 0}, 12, true, {0, 1}},
    {{4, 0, 4, 4}, {8, 4, 0, 0}, 8, true, {0}},
    {{2, 4, 0, 4}, {2, 8, 0, 0}, 8, true, {1}},
    {{8, 4, 2, 2}, {8, 4, 4, 0}, 4, true, {2}},
    {{2, 4, 8, 16}, {2, 4, 8, 16}, 0, false, {}},
    {{4194304, 4194304, 0, 0}, {8388608, 0, 0, 0}, 8388608, true, {0}},
};

// Four directions, four lines and twelve table rows make 192 moves, each on a new board.
TEST(BoardTest, EveryDirectionSlidesAndMergesLinesLikeTheTable) {
  for (Dir dir : {Dir::Up, Dir::Left, Dir::Right, Dir::Down}) {
    for (int i = 0; i < 4; ++i) {
      for (const LineCase& c : kLineCases) {
        SCOPED_TRACE("direction " + std::to_string(static_cast<int>(dir)) + " line " + std::to_string(i) +
                     " starting " + std::to_string(c.before[0]) + "," + std::to_string(c.before[1]) + "," +
                     std::to_string(c.before[2]) + "," + std::to_string(c.before[3]));
        Board board;
        // Both start above zero, so a move that set them instead of adding to them would show.
        board.score = 10;
        board.move = 3;
        for (int p = 0; p < 4; ++p) {
          const BoardCell cell = lineCell(dir, i, p);
          board.grid[cell.x][cell.y] = c.before[p];
        }
        EXPECT_EQ(play(board, dir), c.changed);
        EXPECT_EQ(board.score, 10 + c.gained);
        // The count goes from 3 to 4 even for the row where nothing changes.
        EXPECT_EQ(board.move, 4);
        // Whole boards are built from zero, so a stray tile or flag on one of the other three
        // lines fails as well.
        Grid expected{};
        BGrid flags{};
        for (int p = 0; p < 4; ++p) {
          const BoardCell cell = lineCell(dir, i, p);
          expected[cell.x][cell.y] = c.after[p];
        }
        for (int p : c.mergedAt) {
          const BoardCell cell = lineCell(dir, i, p);
          flags[cell.x][cell.y] = true;
        }
        EXPECT_EQ(board.grid, expected);
        EXPECT_EQ(board.bgrid, flags);
      }
    }
  }
}

TEST(BoardTest, AMoveWithNothingToTravelChangesNothingButCountsTheMove) {
  Board board;
  board.grid[0] = {2, 4, 8, 16};
  board.grid[1] = {4, 8, 16, 32};
  // This flag must survive both moves: a move in which nothing travels leaves the old merge flags
  // standing.
  board.bgrid[3][3] = true;
  board.score = 50;
  const Grid grid = board.grid;
  const BGrid bgrid = board.bgrid;
  EXPECT_FALSE(board.moveUp(0));
  EXPECT_FALSE(board.moveLeft());
  EXPECT_EQ(board.grid, grid);
  EXPECT_EQ(board.bgrid, bgrid);
  EXPECT_EQ(board.score, 50);
  EXPECT_EQ(board.move, 2);
}

// The merge happens on row y = 2 at x = 0, and the flag must be found there in board coordinates,
// not at a cell of a turned grid.
TEST(BoardTest, MoveLeftFlagsTheBoardCellOfTheMerge) {
  Board board;
  board.grid[0][2] = 2;
  board.grid[1][2] = 2;
  board.grid[2][2] = 2;
  EXPECT_TRUE(board.moveLeft());
  BGrid flags{};
  flags[0][2] = true;
  EXPECT_EQ(board.bgrid, flags);
  EXPECT_EQ(board.grid[0][2], 4);
  EXPECT_EQ(board.grid[1][2], 2);
  EXPECT_EQ(board.grid[2][2], 0);
}

TEST(BoardTest, HooksReceiveTheRunningScoreAndBoardCellsOfEveryTravel) {
  RecordingBoard board;
  board.score = 6;
  // Line y = 1 travelling toward x = 3: the two 2s meet on x = 3, the 4 comes to rest beside them.
  board.grid[2][1] = 2;
  board.grid[1][1] = 2;
  board.grid[0][1] = 4;
  EXPECT_TRUE(board.moveRight());
  // The hook gets the score after the merge, 6 + 4 = 10, not the 4 gained.
  EXPECT_EQ(board.scores, (std::vector<int>{10}));
  // Tiles are handled from the target edge backward: x = 2, then 1, then 0. The second 2 reports
  // the same target as the first because it merges there.
  const std::vector<std::array<int, 4>> travels = {{2, 1, 3, 1}, {1, 1, 3, 1}, {0, 1, 2, 1}};
  EXPECT_EQ(board.travels, travels);
  EXPECT_EQ(board.grid[3][1], 4);
  // The 4 stops beside the new 4, since that tile has already merged in this move.
  EXPECT_EQ(board.grid[2][1], 4);
}

// The first index is the number of quarter turns. Each map is the one before put through the
// single turn (a, b) to (b, 3 - a): two turns give (3 - a, 3 - b) and three give (3 - b, a).
TEST(BoardTest, RotationMapSendsTurnedCellsBackToBoardCells) {
  Board board;
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      EXPECT_EQ(board.rotMatrix[0][a][b], (BoardCell{a, b}));
      EXPECT_EQ(board.rotMatrix[1][a][b], (BoardCell{b, 3 - a}));
      EXPECT_EQ(board.rotMatrix[2][a][b], (BoardCell{3 - a, 3 - b}));
      EXPECT_EQ(board.rotMatrix[3][a][b], (BoardCell{3 - b, a}));
    }
  }
}

TEST(BoardTest, RotateBoardTurnsAQuarterAndFourTurnsRestore) {
  Board board;
  for (int x = 0; x < 4; ++x) {
    // Sixteen different values, 1 to 32768, so any misplaced cell is noticed.
    for (int y = 0; y < 4; ++y) board.grid[x][y] = 1 << (x * 4 + y);
  }
  const Grid old = board.grid;
  board.rotateBoard();
  for (int a = 0; a < 4; ++a) {
    // The same mapping as rotMatrix[1]: the new cell (0, 0) takes the old (0, 3), which holds 8.
    for (int b = 0; b < 4; ++b) EXPECT_EQ(board.grid[a][b], old[b][3 - a]);
  }
  for (int i = 0; i < 3; ++i) board.rotateBoard();
  EXPECT_EQ(board.grid, old);
}

TEST(BoardTest, FindTargetStopsBehindTheLastMerge) {
  Board board;
  // Column x = 0 read from y = 0. The calls below ask where the tile at y = 2 comes to rest; the
  // last argument is the nearest position it may still reach.
  board.grid[0] = {4, 0, 4, 0};
  EXPECT_EQ(board.findTarget(0, 2, 0), 0);  // merges with the front tile
  EXPECT_EQ(board.findTarget(0, 2, 1), 1);  // that tile merged already: rests behind it
  // A tile already at the edge is its own target.
  EXPECT_EQ(board.findTarget(0, 0, 0), 0);
  board.grid[0] = {8, 0, 4, 0};
  // The 8 does not match the 4, so the tile crosses the gap and rests at y = 1.
  EXPECT_EQ(board.findTarget(0, 2, 0), 1);
}

Grid fullBoardWithoutPairs() {
  Grid g{};
  for (int x = 0; x < 4; ++x) {
    // Neighbours differ by one in x + y, so a 2 is always beside a 4 and no move is possible.
    for (int y = 0; y < 4; ++y) g[x][y] = (x + y) % 2 == 0 ? 2 : 4;
  }
  return g;
}

TEST(BoardTest, GameEndsOnlyOnAFullBoardWithoutEqualNeighbours) {
  struct Case {
    std::string name;
    Grid grid;
    bool ended;
  };
  Grid withEmpty{};
  for (int x = 0; x < 4; ++x) {
    // All values differ, from 2 to 65536, so once (3, 3) is cleared the empty cell alone keeps the
    // game going.
    for (int y = 0; y < 4; ++y) withEmpty[x][y] = 2 << (x * 4 + y);
  }
  withEmpty[3][3] = 0;
  Grid pairAlongY = fullBoardWithoutPairs();
  pairAlongY[1][2] = pairAlongY[1][1];
  Grid pairAlongX = fullBoardWithoutPairs();
  // The two 8s lie side by side on row y = 3, a pair that comparing along y alone would miss.
  pairAlongX[3][3] = 8;
  pairAlongX[2][3] = 8;
  pairAlongX[2][2] = 16;  // keeps the y neighbour of (2,3) different
  const std::vector<Case> cases = {
      {"an empty cell", withEmpty, false},
      {"no equal neighbours", fullBoardWithoutPairs(), true},
      {"equal neighbours along y", pairAlongY, false},
      {"equal neighbours along x", pairAlongX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board;
    board.grid = c.grid;
    EXPECT_EQ(board.gameEnded(), c.ended);
    // Asking whether the game has ended must leave the tiles as they were.
    EXPECT_EQ(board.grid, c.grid);
  }
}

TEST(BoardTest, NewTileDrawsTheValueFirstThenACellInRowOrder) {
  for (std::uint32_t seed : {1u, 7u, 42u, 1234u, 99999u}) {
    SCOPED_TRACE(seed);
    engine::Random mine;
    mine.seed(seed);
    engine::Random expected;
    expected.seed(seed);
    Board board;
    // The board holds only a pointer, so the generator has to live as long as the board draws from
    // it.
    board.random = &mine;
    board.grid = fullBoardWithoutPairs();
    board.grid[3][0] = 0;  // first in the empty-cell list (y = 0)
    board.grid[1][2] = 0;  // second
    board.grid[0][3] = 0;  // third
    board.generateRandomTile();
    // Replays the draws in the order the board must make them. Choosing the cell before the value
    // would use the same random sequence differently and give another tile.
    const int value = expected.range(0.0f, 0.99f) >= 0.9f ? 4 : 2;
    // The list runs through y outside and x inside; with x outside, (0, 3) would come first.
    const BoardCell cells[] = {{3, 0}, {1, 2}, {0, 3}};
    const BoardCell cell = cells[expected.range(0, 3)];
    EXPECT_EQ(board.grid[cell.x][cell.y], value);
    // Thirteen tiles were left after clearing three cells, and one was added.
    EXPECT_EQ(board.getCurrentTiles(), 14);
  }
}

TEST(BoardTest, NewTileOnAFullBoardDrawsNothing) {
  engine::Random mine;
  mine.seed(5);
  engine::Random untouched;
  untouched.seed(5);
  Board board;
  board.random = &mine;
  board.grid = fullBoardWithoutPairs();
  board.generateRandomTile();
  EXPECT_EQ(board.grid, fullBoardWithoutPairs());
  // Both generators had the same seed, so equal next numbers show that the full board used up none
  // of the sequence.
  EXPECT_EQ(mine.range(0, 1000000), untouched.range(0, 1000000));
}

TEST(BoardTest, NewTilesAreTwosAndFoursAtAboutNinePercent) {
  engine::Random mine;
  mine.seed(2024);
  Board board;
  board.random = &mine;
  int fours = 0;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    // Emptied before every draw, so the highest tile is the one just placed.
    board.resetGrid();
    board.generateRandomTile();
    const int value = board.highestTile(board.grid);
    ASSERT_TRUE(value == 2 || value == 4);
    fours += value == 4 ? 1 : 0;
  }
  // 0.09 / 0.99 = 9.09 %; a tenth would be outside this band.
  EXPECT_GT(fours, kDraws * 0.084);
  EXPECT_LT(fours, kDraws * 0.097);
}

TEST(BoardTest, ResetFinishedHighestAndCompare) {
  Board board;
  board.grid = fullBoardWithoutPairs();
  // Set so that the reset at the end can be seen to clear the flags as well as the tiles.
  board.bgrid[1][1] = true;
  EXPECT_EQ(board.highestTile(board.grid), 4);
  EXPECT_FALSE(board.IsFinished(board.finishValue));
  EXPECT_TRUE(board.IsFinished(4));
  Grid other = board.grid;
  EXPECT_TRUE(board.compareGrids(board.grid, other));
  // A single differing cell is enough to make the grids unequal.
  other[3][2] = 0;
  EXPECT_FALSE(board.compareGrids(board.grid, other));
  board.grid[2][1] = 4194304;
  EXPECT_TRUE(board.IsFinished(board.finishValue));
  board.resetGrid();
  EXPECT_EQ(board.getCurrentTiles(), 0);
  EXPECT_EQ(board.highestTile(board.grid), 0);
  EXPECT_EQ(board.bgrid, BGrid{});
}

// The board's slide reports every travel and merge as it goes; the solvers' line slide only
// computes the outcome. On boards from play and scattered ones, both leave the same board.
TEST(BoardTest, TheBoardsSlideAndTheSolversLineSlideLeaveTheSameBoard) {
  std::vector<Grid> boards = boards::playedBoards(5, 150, 0, 14, true);
  engine::Random generator;
  generator.seed(6);
  for (int i = 0; i < 150; ++i) boards.push_back(boards::scatteredBoard(generator, 12, 0.4f));
  // Half the boards come from play and half are scattered.
  ASSERT_EQ(boards.size(), 300u);
  const std::pair<Dir, int> directions[] = {{Dir::Up, 0}, {Dir::Right, 1}, {Dir::Down, 2}, {Dir::Left, 3}};
  int moved = 0;
  for (const Grid& grid : boards) {
    for (const auto& [dir, solverDirection] : directions) {
      // A new board for each direction, so every move starts from the same grid.
      Board board;
      board.grid = grid;
      const bool changed = play(board, dir);
      Grid expected = grid;
      // moveKI changes its grid in place, so `expected` starts as a copy and the original stays
      // available to tell whether anything moved.
      moveKI(expected, solverDirection);
      EXPECT_EQ(board.grid, expected) << "direction " << solverDirection;
      EXPECT_EQ(changed, expected != grid) << "direction " << solverDirection;
      moved += changed ? 1 : 0;
    }
  }
  // There are 300 * 4 = 1200 moves, and over half must change something; otherwise the two slides
  // could agree merely by standing still.
  EXPECT_GT(moved, 600) << "most of the moves change the board";
}

}  // namespace
}  // namespace game
