// The board model: tile values, merge flags, score and the rules that slide, merge and end a game.
// Every direction is played by turning the board, sliding toward one fixed edge and turning back;
// the rotation map translates cells of the turned board back to board cells.
#pragma once

#include <array>

#include "engine/core/Random.h"
#include "game/base/Grid.h"

namespace game {

// A board cell (x, y) as stored in the rotation map.
struct BoardCell {
  int x = 0;
  int y = 0;
  bool operator==(const BoardCell&) const = default;
};

// rotMatrix[r][a][b]: the board cell whose tile stands at (a, b) once the board is turned r times.
using RotMatrix = std::array<std::array<std::array<BoardCell, 4>, 4>, 4>;

class Board {
 public:
  Board();
  virtual ~Board() = default;

  // Edge length of the board. The arrays are 4 x 4, so every loop is bounded by min(SIZE, 4).
  int SIZE = 4;
  int gridScale = 4;
  Grid grid{};    // grid[x][y]; 0 is an empty cell
  BGrid bgrid{};  // merged-in-the-last-move flags, in board cells
  int score = 0;
  int move = 0;
  int finishValue = 4194304;
  int lowestNewTileValue = 2;
  int highestNewTileValue = 4;
  RotMatrix rotMatrix{};
  // New tiles draw from this generator; a headless game gives each board its own.
  engine::Random* random = &engine::Random::shared();

  // Fills every layer of the rotation map with the identity and turns layer r r times.
  // The constructor calls it; the scene calls it again at start.
  void buildRotationMap();

  void resetGrid();
  // One new tile (2, or 4 when the float draw is at least 0.9) on a random empty cell; the value
  // is drawn before the cell. A full board draws nothing.
  void generateRandomTile();
  int getCurrentTiles() const;
  // A quarter turn in place: new[a][b] = old[b][n-1-a].
  void rotateBoard();
  // The same quarter turn on layer `index` of a rotation map.
  void rotateMatrix(RotMatrix& map, int index) const;
  // Where the tile at position `rows` of line `col` of the turned board comes to rest, never
  // in front of `stop` (the cell just behind the line's last merge).
  int findTarget(int col, int rows, int stop) const;
  // Slides and merges line `col` of the turned board toward position 0; true if anything moved.
  bool slideArray(int col, int rot);
  // Counts the move and slides every line of the board as it is turned now.
  bool moveUp(int rot);
  bool moveLeft();
  bool moveRight();
  bool moveDown();
  // True if two cells adjacent along y hold the same value.
  bool findPairs() const;
  // True if the board is full and no two neighbours are equal. Leaves the orientation as it was.
  bool gameEnded();
  bool IsFinished(int finishValue) const;
  int highestTile(const Grid& g) const;
  bool compareGrids(const Grid& grid1, const Grid& grid2) const;

  // Hooks for the scene controller, called from slideArray.
  // A merge raised the score to `score`; the score display takes it.
  virtual void onMergeScore(int score) { (void)score; }
  // The tile on board cell (sourceX, sourceY) travels to board cell (targetX, targetY).
  virtual void onTileTravel(int sourceX, int sourceY, int targetX, int targetY) {
    (void)sourceX, (void)sourceY, (void)targetX, (void)targetY;
  }

 private:
  int edge() const;
};

}  // namespace game
