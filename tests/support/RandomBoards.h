// Boards for the solver's tests and benchmark, reproducible from a seed: boards met while playing
// by the game's rules, and boards with tiles scattered at random.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "game/rules/Board.h"
#include "game/rules/Solver.h"

namespace boards {

using game::Grid;

// Plays the direction (0 up, 1 right, 2 down, 3 left) on the board; true if anything moved.
inline bool playDirection(game::Board& board, int direction) {
  switch (direction) {
    case 0: return board.moveUp(0);
    case 1: return board.moveRight();
    case 2: return board.moveDown();
    default: return board.moveLeft();
  }
}

inline int emptyCells(const Grid& grid) {
  int count = 0;
  for (const auto& column : grid) {
    for (int value : column) count += value == 0 ? 1 : 0;
  }
  return count;
}

// Boards met during games whose moves come from the solver at depth 1 (or, with `randomMoves`,
// from the generator), keeping those with minEmpty..maxEmpty empty cells, at most one in `every`.
inline std::vector<Grid> playedBoards(std::uint32_t seed, int count, int minEmpty, int maxEmpty,
                                      bool randomMoves, int every = 3) {
  engine::Random random;
  random.seed(seed);
  game::Board board;
  board.random = &random;
  std::vector<Grid> result;
  auto newGame = [&] {
    board.resetGrid();
    board.generateRandomTile();
    board.generateRandomTile();
  };
  newGame();
  int turn = 0;
  while (static_cast<int>(result.size()) < count) {
    const int empty = emptyCells(board.grid);
    if (empty >= minEmpty && empty <= maxEmpty && random.range(0, every) == 0) result.push_back(board.grid);
    int direction = randomMoves ? random.range(0, 4) : game::bestDirection(board.grid, 1);
    if (direction < 0) direction = 0;
    if (playDirection(board, direction)) board.generateRandomTile();
    if (board.gameEnded() || ++turn > 5000) {
      newGame();
      turn = 0;
    }
  }
  return result;
}

// A board whose cells are empty with probability `emptyShare` and otherwise hold 2^1..2^maxExponent.
inline Grid scatteredBoard(engine::Random& random, int maxExponent, float emptyShare) {
  Grid grid{};
  for (auto& column : grid) {
    for (int& value : column) {
      if (random.range(0.0f, 1.0f) >= emptyShare) value = 1 << random.range(1, maxExponent + 1);
    }
  }
  return grid;
}

}  // namespace boards
