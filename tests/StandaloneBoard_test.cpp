// The stand-alone board played headless: its start, its input readers, tiles and the best score.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Components.h"
#include "game/board/StandaloneLayout.h"
#include "game/board/Tile.h"
#include "game/board/TileAnimator.h"
#include "tests/support/StandaloneFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::Game;

using StandaloneBoardTest = test::StandaloneFixture;

// The first column sits at x = -2.2, so the last is at -2.2 + 3 * 1.48 = 2.24. Rows start at y =
// 2.2 and go down by the same step, which is why y is subtracted in the position checks below.
constexpr float kStep = 1.48f;  // tile size plus spacing

// Compares component by component with non-fatal checks, so one call can report several wrong
// axes. The tolerance of 1e-4 absorbs float rounding and is far smaller than a cell step.
void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(StandaloneBoardTest, StartsWithTwoTilesAndSixteenCellBasesOnTheFlatLayout) {
  // The capture has to exist before the scene starts, because the background line is logged during
  // the start.
  engine::LogCapture log;
  startScene(321);
  EXPECT_TRUE(log.contains("background at (0.00, 0.00, 0.00) scale (6.20, 6.20, 0.05)"));
  EXPECT_EQ(board().gameState, Game::GameStates::waitingForInput);
  EXPECT_EQ(board().best, 321);
  EXPECT_EQ(board().score, 0);
  EXPECT_EQ(board().getCurrentTiles(), 2);

  ASSERT_EQ(board().cells.size(), 16u);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const std::string at = std::to_string(x) + "_" + std::to_string(y);
      // cells is a flat list in row order, index y * 4 + x, whereas grid is indexed column first
      // as grid[x][y]. Cell (1, 2) is cells[9] but grid[1][2].
      const engine::Object* base = board().cells[static_cast<size_t>(y * 4 + x)].get();
      ASSERT_NE(base, nullptr);
      EXPECT_EQ(base->name(), "Cell" + at);
      expectNear(base->transform().position(), {-2.2f + x * kStep, 2.2f - y * kStep, -0.1f}, base->name());
      // Converting a cell to world space and back must return the same cell, so the two
      // conversions have to change together.
      const Vec2 back = board().worldToGridPosition(board().gridToWorldPosition(x, y));
      EXPECT_NEAR(back.x, x, 1e-4f);
      EXPECT_NEAR(back.y, y, 1e-4f);
    }
  }

  auto tiles = engine().world().findGameObjectsWithTag("Tile");
  ASSERT_EQ(tiles.size(), 2u);
  for (engine::Object* tile : tiles) {
    // A tile object is named after its cell as "x_y", for example "2_0", so characters 0 and 2 are
    // the column and row. This works because both are single digits on a 4 x 4 board.
    const int x = tile->name()[0] - '0';
    const int y = tile->name()[2] - '0';
    EXPECT_EQ(tile->getComponent<game::Tile>()->value, board().grid[x][y]) << tile->name();
    expectNear(tile->transform().position(), {-2.2f + x * kStep, 2.2f - y * kStep, -0.2f}, tile->name());
  }
  // New tiles grow in from nothing to their full size.
  EXPECT_LT(tiles[0]->transform().localScale().x, 1.28f);
  // Half a second of 1/60 s frames, enough for the entry animation to have finished.
  frames(30);
  expectNear(tiles[0]->transform().localScale(), {1.28f, 1.28f, 0.1f}, "after the entry animation");
}

TEST_F(StandaloneBoardTest, EverySourceRequestsTheDirectionAsSeenOnTheScreen) {
  // x and y name the cell where a lone 2 starting at (1, 1) must end up: left gives (0, 1), down
  // gives (1, 3).
  struct Case {
    const char* what;
    std::function<void(engine::Engine&)> apply;
    int x, y;
  };
  // Press and release are queued before the same frame, so a tap shorter than one frame must still
  // count as a request.
  auto key = [](engine::Key k) {
    return [k](engine::Engine& e) {
      e.input().queueKey(k, true);
      e.input().queueKey(k, false);
      e.runFrame();
    };
  };
  auto button = [](const char* name) {
    return [name](engine::Engine& e) {
      e.input().queueButton(name, true);
      e.input().queueButton(name, false);
      e.runFrame();
    };
  };
  // The axes keep their value after the frame; the loop below sets them back to 0 once the case is
  // done.
  auto pad = [](float h, float v) {
    return [h, v](engine::Engine& e) {
      e.input().queueAxis("XBox_DPad_Horizontal", h);
      e.input().queueAxis("XBox_DPad_Vertical", v);
      e.runFrame();
    };
  };
  // Screen pixels, origin bottom-left, on the default 1080 x 1920 screen.
  auto mouse = [](Vec2 from, Vec2 to) {
    // Press and release fall in separate frames, each with its pointer position queued first, so
    // the swipe runs from the position at the press to the one at the release.
    return [from, to](engine::Engine& e) {
      e.input().queueMouseMove(from);
      e.input().queueMouseButton(0, true);
      e.runFrame();
      e.input().queueMouseMove(to);
      e.input().queueMouseButton(0, false);
      e.runFrame();
    };
  };
  auto touch = [](Vec2 from, Vec2 to) {
    return [from, to](engine::Engine& e) {
      e.input().queueTouches({{0, from, engine::TouchPhase::Began}});
      e.runFrame();
      e.input().queueTouches({{0, to, engine::TouchPhase::Ended}});
      e.runFrame();
      // Clears the finger list so that the ended touch is not still present when the next case
      // runs its first frame.
      e.input().queueTouches({});
    };
  };
  const Case cases[] = {
      {"left arrow", key(engine::Key::LeftArrow), 0, 1},
      {"right arrow", key(engine::Key::RightArrow), 3, 1},
      {"up arrow", key(engine::Key::UpArrow), 1, 0},
      {"down arrow", key(engine::Key::DownArrow), 1, 3},
      {"XBox_X_Button", button("XBox_X_Button"), 0, 1},
      {"XBox_B_Button", button("XBox_B_Button"), 3, 1},
      {"XBox_Y_Button", button("XBox_Y_Button"), 1, 0},
      {"XBox_A_Button", button("XBox_A_Button"), 1, 3},
      {"direction pad left", pad(-1, 0), 0, 1},
      {"direction pad right", pad(1, 0), 3, 1},
      {"direction pad up", pad(0, 1), 1, 0},
      {"direction pad down", pad(0, -1), 1, 3},
      {"mouse swipe toward the screen's left", mouse({700, 1000}, {300, 1000}), 0, 1},
      {"mouse swipe toward the screen's right", mouse({300, 1000}, {700, 1000}), 3, 1},
      {"mouse swipe up (screen y grows upward)", mouse({500, 800}, {500, 1300}), 1, 0},
      {"three-pixel mouse swipe in the bottom corner", mouse({2, 2}, {5, 2}), 3, 1},
      {"short mouse swipe at the very top, 20 degrees off, to the left", mouse({600, 1915}, {600 - 9.4f, 1915 + 3.4f}), 0, 1},
      {"touch swipe toward the screen's left", touch({900, 100}, {880, 100}), 0, 1},
      {"touch swipe down from the top band", touch({500, 1800}, {500, 1700}), 1, 3},
  };
  // The scene starts once and the cases share it, so the loop has to put back the board and the
  // input state between cases.
  startScene();
  for (const Case& c : cases) {
    board().gestures().oldDPad = {};
    // The sixteen values are listed row by row from the top, so index 5 is column 1, row 1. From
    // there a move in any direction has room to travel.
    setBoard({0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    c.apply(engine());
    // These checks come before settle() because the new tile only appears once the slide is over.
    // Until then the lone 2 is the only tile, so the count is 1.
    EXPECT_EQ(board().gameState, Game::GameStates::checkAnimation) << c.what;
    EXPECT_EQ(board().grid[c.x][c.y], 2) << c.what;
    EXPECT_EQ(board().getCurrentTiles(), 1) << c.what;
    settle();
    // Centres the pad and lets one frame read it, so the next case's pad press is a fresh one and
    // not a held direction.
    input().queueAxis("XBox_DPad_Horizontal", 0);
    input().queueAxis("XBox_DPad_Vertical", 0);
    frames(1);
  }
}

TEST_F(StandaloneBoardTest, SwipesFarFromAnAxisOrWithoutTravelAskForNothing) {
  startScene();
  // The first swipe travels (100, 100), exactly 45 degrees and equally far from both axes; the
  // second ends where it began.
  const std::pair<Vec2, Vec2> swipes[] = {{{500, 1000}, {600, 1100}}, {{500, 1000}, {500, 1000}}};
  for (const auto& [from, to] : swipes) {
    setBoard({0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    input().queueMouseMove(from);
    input().queueMouseButton(0, true);
    frames(1);
    input().queueMouseMove(to);
    input().queueMouseButton(0, false);
    frames(1);
    EXPECT_EQ(board().gameState, Game::GameStates::waitingForInput);
    EXPECT_EQ(board().grid[1][1], 2);
  }
  // A release whose press this board never saw is no swipe either.
  input().queueMouseMove({100, 1000});
  input().queueMouseButton(0, false);
  frames(1);
  EXPECT_EQ(board().gameState, Game::GameStates::waitingForInput);
}

TEST_F(StandaloneBoardTest, HoldingTheDirectionPadRequestsOneMove) {
  startScene();
  // The 2s are at (1, 1) and (0, 3), so both have room to move up.
  setBoard({0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0});
  input().queueAxis("XBox_DPad_Vertical", 1);
  frames(1);
  settle();
  // Read after the first move has settled, so a higher count later can only come from the pad,
  // still held at 1, asking again.
  const int moves = board().move;
  frames(20);
  EXPECT_EQ(board().move, moves);
}

TEST_F(StandaloneBoardTest, ASlideGlidesTheTileFoundByItsCellThenRedrawsWithANewTile) {
  startScene();
  // Moving left, the 2s from columns 0 and 2 merge into a 4 on (0, 0). The 4 from column 3 stops
  // beside it on (1, 0): a tile made by a merge does not merge again in the same move, so the
  // score rises by 4 and not by 12.
  setBoard({2, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  input().queueKey(engine::Key::LeftArrow, true);
  input().queueKey(engine::Key::LeftArrow, false);
  frames(1);
  ASSERT_EQ(board().gameState, Game::GameStates::checkAnimation);
  // 2 + 2 land on (0, 0), the 4 behind them on (1, 0).
  auto* sliding = engine().world().find("2_0")->getComponent<game::TileAnimator>();
  // During the slide the object still carries the name of the cell it left, while newPosition
  // already holds its destination.
  expectNear(sliding->newPosition, board().gridToWorldPosition(0, 0), "the merging 2");
  EXPECT_FALSE(sliding->isFinished());
  expectNear(engine().world().find("3_0")->getComponent<game::TileAnimator>()->newPosition,
             board().gridToWorldPosition(1, 0), "the 4");
  EXPECT_EQ(board().score, 4);

  settle();
  // The merged 4, the moved 4 and the one new tile.
  EXPECT_EQ(board().getCurrentTiles(), 3);
  int objects = 0;
  for (engine::Object* tile : engine().world().findGameObjectsWithTag("Tile")) {
    ++objects;
    const int x = tile->name()[0] - '0';
    const int y = tile->name()[2] - '0';
    const int value = board().grid[x][y];
    EXPECT_EQ(tile->getComponent<game::Tile>()->value, value) << tile->name();
    const auto* renderer = tile->getComponent<engine::Renderer>();
    EXPECT_EQ(renderer->material.texture, "Materials/" + std::to_string(value));
    EXPECT_EQ(tile->getComponentInChildren<engine::TextMesh>()->text, std::to_string(value));
  }
  // Matches the grid's count, so no object of a merged or moved tile is left over from before the
  // redraw.
  EXPECT_EQ(objects, 3);
}

TEST_F(StandaloneBoardTest, AMoveThatChangesNothingBringsNoNewTile) {
  startScene();
  // Both tiles are already in the top row and have nothing above them to merge with, so moving up
  // leaves the grid as it was.
  setBoard({2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  input().queueKey(engine::Key::UpArrow, true);
  input().queueKey(engine::Key::UpArrow, false);
  frames(1);
  settle();
  EXPECT_EQ(board().getCurrentTiles(), 2);
  EXPECT_EQ(board().move, 1);
}

// A full board whose only pair is the two 2s at the left of the top row: a left move merges them
// and the new tile (2 or 4) lands on (3, 0) beside 16 and 256, which ends the game.
constexpr std::array<int, 16> kLastMove = {2, 2, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8, 16, 32, 64};

// Stops at game over or after 60 frames, so a game that fails to end cannot hang the test. It
// returns nothing, so a caller that depends on the end has to check the state itself.
void playLastMove(engine::Engine& e, const Game& board) {
  e.input().queueKey(engine::Key::LeftArrow, true);
  e.input().queueKey(engine::Key::LeftArrow, false);
  for (int i = 0; i < 60 && board.gameState != Game::GameStates::over; ++i) e.runFrame();
}

TEST_F(StandaloneBoardTest, ANewBestIsStoredOnceAtGameOverAndANewGameKeepsIt) {
  engine::LogCapture log;
  startScene(500);
  setBoard(kLastMove);
  // The last move merges 2 + 2 and adds 4, giving 1004, which beats the stored 500.
  board().score = 1000;
  playLastMove(engine(), board());
  ASSERT_EQ(board().gameState, Game::GameStates::over);
  EXPECT_EQ(log.count(engine::LogLevel::Info, "Game Over"), 1);
  frames(1);
  EXPECT_EQ(board().best, 1004);
  EXPECT_EQ(prefs().getInt("hiscore"), 1004);

  // While the game stays over the best is not written again.
  prefs().setInt("hiscore", 7);
  // The 7 is a marker put in the store: if the best were written again in these frames, 1004 would
  // replace it.
  frames(30);
  EXPECT_EQ(prefs().getInt("hiscore"), 7);

  click(game::standaloneLayout(1080, 1920).newGame);
  frames(1);
  EXPECT_EQ(board().gameState, Game::GameStates::waitingForInput);
  EXPECT_EQ(board().score, 0);
  // The store still holds the marker 7, so this also shows that a new game keeps the board's own
  // best and does not read it back from the store.
  EXPECT_EQ(board().best, 1004);
  EXPECT_EQ(board().getCurrentTiles(), 2);
  EXPECT_EQ(engine().world().findGameObjectsWithTag("Tile").size(), 2u);
}

TEST_F(StandaloneBoardTest, AScoreBelowTheBestLeavesTheBestAlone) {
  startScene(5000);
  setBoard(kLastMove);
  // The last move brings this to 1004, still below 5000.
  board().score = 1000;
  playLastMove(engine(), board());
  frames(2);
  EXPECT_EQ(board().best, 5000);
  EXPECT_EQ(prefs().getInt("hiscore"), 5000);
}

TEST_F(StandaloneBoardTest, TheGamepadStartButtonStartsANewBoard) {
  startScene();
  setBoard({2, 4, 8, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  input().queueButton("XBox_Start_Button", true);
  input().queueButton("XBox_Start_Button", false);
  frames(1);
  // The restart takes two frames: the first leaves the board in the loaded state, the next one
  // deals the two starting tiles.
  EXPECT_EQ(board().gameState, Game::GameStates::loaded);
  frames(1);
  EXPECT_EQ(board().getCurrentTiles(), 2);
  EXPECT_EQ(engine().world().findGameObjectsWithTag("Tile").size(), 2u);
}

TEST_F(StandaloneBoardTest, APressLogsTheBoardPointUnderThePointer) {
  engine::LogCapture log;
  startScene();
  // The centre of the layout's board square (the fixture's screen is its 1080 x 1920 canvas) is
  // the centre of the board's background.
  const engine::CanvasRect square = game::standaloneLayout(1080, 1920).board;
  // The layout measures from the top and the pointer from the bottom, so y is flipped against the
  // height of 1920. No scaling is needed because canvas and screen have the same size here.
  const engine::Vec2 centre{square.left + square.width / 2, 1920 - (square.top + square.height / 2)};
  input().queueMouseMove(centre);
  input().queueMouseButton(0, true);
  frames(1);
  ASSERT_EQ(log.count(engine::LogLevel::Info, "pointer at"), 1);
  const Vec3 p = board().screenToWorldPoint(centre);
  EXPECT_NEAR(p.x, 0, 0.05f);
  EXPECT_NEAR(p.y, 0, 0.05f);
  // The point returned lies on the plane of the tiles at z = -0.2, not on the background at z = 0.
  EXPECT_NEAR(p.z, -0.2f, 1e-4f);
}

TEST(StandaloneTile, EveryValueHasItsOwnMaterial) {
  std::vector<engine::Color> seen;
  // Runs through the powers of two from 2 to 4194304, which is 2 to the 22nd, so 22 materials are
  // compared with one another.
  for (int value = 2; value <= 4194304; value *= 2) {
    const engine::Material m = game::Tile::material(value);
    EXPECT_EQ(m.texture, "Materials/" + std::to_string(value));
    for (const engine::Color& c : seen) EXPECT_FALSE(c == m.color) << value;
    seen.push_back(m.color);
  }
}

// Every tile's number stands out from its tile: a contrast ratio of at least 2.3 (white on the
// pale yellow 128 was 1.5).
TEST(StandaloneTile, EveryNumberReadsAgainstItsTile) {
  // Turns the sRGB channels into linear light before weighting them, which gives 0 for black and 1
  // for white.
  const auto luminance = [](engine::Color c) {
    const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
  };
  for (int value = 2; value <= 4194304; value *= 2) {
    const float tile = luminance(game::Tile::material(value).color);
    const float text = luminance(game::Tile::textColor(value));
    // Putting the brighter of the two on top makes the ratio work for dark text on a light tile
    // and the reverse. White on black would give 1.05 / 0.05 = 21, equal colours give 1.
    const float ratio = (std::max(tile, text) + 0.05f) / (std::min(tile, text) + 0.05f);
    EXPECT_GE(ratio, 2.3f) << value;
  }
}

}  // namespace
