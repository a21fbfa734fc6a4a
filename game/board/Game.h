// The stand-alone board: the same sliding-tile game on a flat layout, without the player record,
// dancers, progression or popups. Every input source is read at once, the solver can play it from
// the on-screen panel, and an immediate-mode overlay shows the score, the best score (kept in the
// device preferences under "hiscore"), a new-game button and the game-over banner.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/ui/ImmediateGui.h"
#include "game/board/BoardInput.h"
#include "game/board/StandaloneLayout.h"
#include "game/rules/Board.h"
#include "game/rules/Movement.h"

namespace game {

class Game : public engine::GuiBehaviour, public Board {
 public:
  enum class GameStates { loaded = 0, waitingForInput = 1, checkAnimation = 2, check = 3, over = 4 };

  // The portrait reference the overlay was first drawn for; the overlay now lays out for the
  // screen's own shape (StandaloneLayout, with 1080 units across the shorter side).
  float nativeWidth = 1080;
  float nativeHeight = 1920;

  int best = 0;

  // The flat layout: cell (x, y) stands at (horizontalSpacing + x * (tileSize + spacing),
  // verticalSpacing - y * (tileSize + spacing)), x to the right and y downward on screen.
  float tileSize = 1.28f;
  float spacing = 0.2f;
  float horizontalSpacing = -2.2f;
  float verticalSpacing = 2.2f;

  // Scene references, set by the scene builder. The background template is instantiated at the
  // origin when the board starts (backGroundInstance).
  engine::Template backGround;
  engine::Ref<engine::Object> backGroundInstance;
  engine::Template slider;  // the tile template (tagged "Tile", with Tile and TileAnimator)
  engine::Ref<engine::Object> slider1;  // the last tile object a redraw created
  engine::Template cell;
  std::vector<engine::Ref<engine::Object>> cells;
  std::string buttonTexture;      // picture of the new-game button
  std::string backgroundTexture;  // picture behind the game-over banner
  std::string title = "Dance Tiles";

  GameStates gameState = GameStates::loaded;
  Movement movement = Movement::none;
  bool success = false;
  bool animationFinished = true;
  // The swipe in progress and the pads' last readings.
  GestureReader& gestures() { return mGestures; }

  // Solver: `solver` plays, `solver1` shows its panel. The depth is truncated when used and a
  // depth below 1 searches 1 turn ahead.
  bool solver = false;
  bool solver1 = false;
  float elapsed = 0;
  float solverInterval = 0.2f;
  float sliderDepth = 1;

  static constexpr const char* kHiScoreKey = "hiscore";
  // The depth slider's range; the search needs at least one turn.
  static constexpr float kMaxSliderDepth = 3;
  static constexpr float kMaxSolverInterval = 1;

  // Where the overlay and the board stand on the screen as it is now.
  StandaloneLayout layout() const;
  // Puts the camera where the board's background fills the layout's board square.
  void fitCamera();

  // Lifecycle.
  void start() override;
  void update() override;
  void onGUI(engine::ImmediateGui& gui) override;

  // Board rules with this board's objects: clearing also removes every tile object, a new tile
  // gets its object with the entry animation, the end of a game is written to the log.
  void resetGrid();
  void generateRandomTile();
  bool gameEnded();

  // The turn's steps, run once a frame by the turn loop.
  void dealNewGame();
  void readMove();
  bool slidesLocked() const { return false; }
  void afterSlide();
  bool turnEndsGame() { return gameEnded(); }
  void whileOver() { storeBest(); }
  void otherTurnState() {}

  // Input: every source, on every platform, horizontal directions as seen on the screen.
  void checkInput();
  void checkKeyboardInput();
  void checkSwipeClick();
  void checkSwipeTouch();
  void checkXBoxButtons();
  void checkXBoxDPad();
  void checkXBoxStartButton();

  // Tiles.
  void showTheGrid();
  void animateTiles();
  bool checkForAnimation() const;
  engine::Vec3 gridToWorldPosition(int x, int y) const;
  engine::Vec2 worldToGridPosition(engine::Vec3 position) const;

  // Solver: chooses a direction for a copy of `grid` and writes it to `movement` (unchanged when
  // no direction changes the board).
  void KI(const Grid& grid);
  int searchDepth() const;

  // The point of the board's plane under a screen position (pixels, origin bottom-left) as the
  // scene's camera sees it; the camera's own position when there is no camera.
  engine::Vec3 screenToWorldPoint(engine::Vec2 screen) const;

  // Board hooks.
  void onTileTravel(int sourceX, int sourceY, int targetX, int targetY) override;

  // The name of the tile object standing on cell (x, y): "x_y".
  static std::string cellName(int x, int y) { return std::to_string(x) + "_" + std::to_string(y); }

 private:
  void runTurnState();
  void runSolver();
  void request(Movement m) {
    if (m != Movement::none) movement = m;
  }
  engine::Object& createTile(int x, int y, int value);
  void storeBest();
  void drawSolverPanel(engine::ImmediateGui& gui, const StandaloneLayout& l);

  // A swipe of any length from anywhere, horizontal directions as seen.
  GestureReader mGestures{Facing::AsSeen};
};

}  // namespace game
