#include "game/rules/Board.h"

#include <algorithm>
#include <vector>

namespace game {

Board::Board() { buildRotationMap(); }

int Board::edge() const { return std::clamp(SIZE, 0, 4); }

void Board::buildRotationMap() {
  for (int r = 0; r < 4; ++r) {
    for (int a = 0; a < 4; ++a) {
      for (int b = 0; b < 4; ++b) rotMatrix[r][a][b] = BoardCell{a, b};
    }
    for (int turn = 0; turn < r; ++turn) rotateMatrix(rotMatrix, r);
  }
}

void Board::resetGrid() {
  for (auto& column : grid) column.fill(0);
  for (auto& column : bgrid) column.fill(false);
}

void Board::generateRandomTile() {
  const int n = edge();
  if (getCurrentTiles() >= n * n) return;
  // The value comes first: a draw from the closed range 0..0.99, so a four has a chance of
  // 0.09 / 0.99 rather than a tenth.
  const float draw = random->range(0.0f, 0.99f);
  const int value = draw >= 0.9f ? highestNewTileValue : lowestNewTileValue;
  std::vector<BoardCell> empty;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      if (grid[x][y] == 0) empty.push_back(BoardCell{x, y});
    }
  }
  const BoardCell cell = empty[random->range(0, static_cast<int>(empty.size()))];
  grid[cell.x][cell.y] = value;
}

int Board::getCurrentTiles() const {
  const int n = edge();
  int count = 0;
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) count += grid[x][y] != 0 ? 1 : 0;
  }
  return count;
}

namespace {

// The four-cell cycle of a quarter turn on any square array: new[a][b] = old[b][n-1-a].
template <class Square>
void turnQuarter(Square& g, int n) {
  for (int i = 0; i < n / 2; ++i) {
    for (int j = i; j < n - 1 - i; ++j) {
      const auto saved = g[i][j];
      g[i][j] = g[j][n - 1 - i];
      g[j][n - 1 - i] = g[n - 1 - i][n - 1 - j];
      g[n - 1 - i][n - 1 - j] = g[n - 1 - j][i];
      g[n - 1 - j][i] = saved;
    }
  }
}

}  // namespace

void Board::rotateBoard() { turnQuarter(grid, edge()); }

void Board::rotateMatrix(RotMatrix& map, int index) const {
  if (index < 0 || index >= 4) return;
  turnQuarter(map[index], edge());
}

int Board::findTarget(int col, int rows, int stop) const {
  if (rows <= 0 || rows >= edge() || col < 0 || col >= edge()) return 0;
  const int value = grid[col][rows];
  for (int t = rows - 1; t >= 0; --t) {
    if (grid[col][t] != 0) return grid[col][t] == value ? t : t + 1;
    if (t == stop) return t;
  }
  return 0;
}

// The turn's own slide, apart from the solvers' `slideLine`: it reports each tile's travel and
// every merge (the running score and the merged cell) as it happens, through the rotation map
// back to board cells, and it works on any edge up to four. The solvers need only the outcome of a
// line; a test holds both to the same boards.
bool Board::slideArray(int col, int rot) {
  const int n = edge();
  if (col < 0 || col >= n || rot < 0 || rot >= 4) return false;
  bool changed = false;
  int stop = 0;
  // Front first: together with `stop` this lets a tile merge at most once per move, and a tile
  // produced by a merge never merges again in the same move.
  for (int p = 0; p < n; ++p) {
    if (grid[col][p] == 0) continue;
    const int t = findTarget(col, p, stop);
    if (t == p) continue;
    if (grid[col][t] != 0) {
      score += grid[col][t] + grid[col][p];
      onMergeScore(score);
      const BoardCell merged = rotMatrix[rot][col][t];
      bgrid[merged.x][merged.y] = true;
      stop = t + 1;
    }
    grid[col][t] += grid[col][p];
    const BoardCell source = rotMatrix[rot][col][p];
    const BoardCell target = rotMatrix[rot][col][t];
    onTileTravel(source.x, source.y, target.x, target.y);
    grid[col][p] = 0;
    changed = true;
  }
  return changed;
}

bool Board::moveUp(int rot) {
  ++move;
  bool changed = false;
  // Every line slides, even after one has already moved.
  for (int col = 0; col < edge(); ++col) changed = slideArray(col, rot) || changed;
  return changed;
}

bool Board::moveLeft() {
  rotateBoard();
  const bool changed = moveUp(1);
  for (int i = 0; i < 3; ++i) rotateBoard();
  return changed;
}

bool Board::moveRight() {
  for (int i = 0; i < 3; ++i) rotateBoard();
  const bool changed = moveUp(3);
  rotateBoard();
  return changed;
}

bool Board::moveDown() {
  rotateBoard();
  rotateBoard();
  const bool changed = moveUp(2);
  rotateBoard();
  rotateBoard();
  return changed;
}

bool Board::findPairs() const {
  const int n = edge();
  for (int y = 0; y < n - 1; ++y) {
    for (int x = 0; x < n; ++x) {
      if (grid[x][y] == grid[x][y + 1]) return true;
    }
  }
  return false;
}

bool Board::gameEnded() {
  const int n = edge();
  if (getCurrentTiles() < n * n || findPairs()) return false;
  // Turning once makes findPairs compare neighbours along the other axis.
  rotateBoard();
  const bool pairs = findPairs();
  for (int i = 0; i < 3; ++i) rotateBoard();
  return !pairs;
}

bool Board::IsFinished(int finishValue) const { return highestTile(grid) >= finishValue; }

int Board::highestTile(const Grid& g) const {
  const int n = edge();
  int highest = 0;
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) highest = std::max(highest, g[x][y]);
  }
  return highest;
}

bool Board::compareGrids(const Grid& grid1, const Grid& grid2) const {
  const int n = edge();
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) {
      if (grid1[x][y] != grid2[x][y]) return false;
    }
  }
  return true;
}

}  // namespace game
