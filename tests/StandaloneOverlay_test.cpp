// The stand-alone board's overlay as a recording interface sees it: every element at its place in
// the layout for the screen's shape with its text in the player's language, the layout itself at
// every shape, and the solver panel driving the board.
#include <gtest/gtest.h>

#include <string>

#include "game/base/LocalizationManager.h"
#include "game/board/StandaloneLayout.h"
#include "game/rules/Solver.h"
#include "tests/support/RandomBoards.h"
#include "tests/support/StandaloneFixture.h"

namespace {

using Call = engine::RecordingGui::Call;
using engine::CanvasRect;
using game::Game;

// The fixture's screen is the portrait 1080 x 1920.
const game::StandaloneLayout kLayout = game::standaloneLayout(1080, 1920);
const CanvasRect kNewGame = kLayout.newGame;
const CanvasRect kSwitch = kLayout.solverSwitch;
const CanvasRect kDepthLabel = kLayout.depthLabel;
const CanvasRect kDepthSlider = kLayout.depthSlider;
const CanvasRect kIntervalLabel = kLayout.intervalLabel;
const CanvasRect kIntervalSlider = kLayout.intervalSlider;
const CanvasRect kSolverButton = kLayout.solverButton;
const CanvasRect kPicture = kLayout.gameOverPicture;
const CanvasRect kBanner = kLayout.gameOverBanner;

class StandaloneOverlayTest : public test::StandaloneFixture {
 protected:
  const Call& at(CanvasRect rect) {
    const Call* c = gui().at(rect);
    EXPECT_NE(c, nullptr) << rect.left << ", " << rect.top;
    static const Call kNone{Call::Kind::Label, {}, "<absent>", {}};
    return c ? *c : kNone;
  }
  bool shown(CanvasRect rect) { return gui().at(rect) != nullptr; }
  void openPanel() {
    click(kSwitch);
    ASSERT_TRUE(board().solver1);
  }
};

TEST_F(StandaloneOverlayTest, DrawsScoreBestTitleAndNewGameAtTheirRectanglesInThePlayersLanguage) {
  startScene(4321);
  board().score = 1234;
  frames(1);
  EXPECT_EQ(gui().canvas().x, 1080);
  EXPECT_EQ(gui().canvas().y, 1920);
  struct Expect {
    CanvasRect rect;
    Call::Kind kind;
    std::string text;
  };
  // The scene plays in Korean unless told otherwise.
  const Expect expected[] = {
      {kLayout.scoreValue, Call::Kind::Label, "0001234"},
      {kLayout.bestValue, Call::Kind::Label, "0004321"},
      {kLayout.scoreCaption, Call::Kind::Label, "점수"},
      {kLayout.bestCaption, Call::Kind::Label, "최고"},
      {kLayout.title, Call::Kind::Label, "Dance Tiles"},
      {kNewGame, Call::Kind::TextureButton, "Textures/NewGame"},
      {kSwitch, Call::Kind::Button, "AI 켜기"},
  };
  for (const Expect& e : expected) {
    const Call& c = at(e.rect);
    EXPECT_EQ(c.kind, e.kind) << e.text;
    EXPECT_EQ(c.text, e.text);
  }
  EXPECT_EQ(at(kLayout.title).style.fontSize, kLayout.titleSize);
  EXPECT_TRUE(at(kLayout.title).style.bold);
  // The new-game button's caption stands over its picture.
  const Call* caption = nullptr;
  for (const Call& c : gui().calls()) {
    if (c.kind == Call::Kind::Label && c.rect == kNewGame) caption = &c;
  }
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text, "새 게임");
  // In play there is neither a game-over banner nor a solver panel.
  for (CanvasRect hidden : {kPicture, kBanner, kDepthLabel, kDepthSlider, kIntervalLabel, kIntervalSlider, kSolverButton}) {
    EXPECT_FALSE(shown(hidden)) << hidden.left << ", " << hidden.top;
  }
}

bool overlap(CanvasRect a, CanvasRect b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

// At every shape of window the board is a large square, every control stands whole on the
// canvas, and neither the board nor any two controls share a pixel.
TEST(StandaloneLayout, EveryWindowShapeGetsALargeBoardAndControlsThatNeitherOverlapNorLeave) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{540, 960}, {1080, 2400}, {768, 1024}, {800, 800}, {1280, 720}, {2400, 1080}, {1024, 768}, {360, 640}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    const game::StandaloneLayout l = game::standaloneLayout(size.w, size.h);
    // The canvas has the screen's shape and 1080 units across its shorter side.
    EXPECT_NEAR(l.canvas.x / l.canvas.y, static_cast<float>(size.w) / static_cast<float>(size.h), 1e-3f);
    EXPECT_FLOAT_EQ(std::min(l.canvas.x, l.canvas.y), 1080);
    EXPECT_FLOAT_EQ(l.board.width, l.board.height);
    EXPECT_GE(l.board.width, 0.45f * 1080) << "the board fills too little of the window";
    const CanvasRect controls[] = {l.title, l.hint, l.scoreBox, l.bestBox, l.newGame, l.solverSwitch, l.depthLabel,
                                   l.depthSlider, l.intervalLabel, l.intervalSlider, l.solverButton};
    for (size_t i = 0; i < std::size(controls); ++i) {
      const CanvasRect& c = controls[i];
      EXPECT_GE(c.left, 0) << i;
      EXPECT_GE(c.top, 0) << i;
      EXPECT_LE(c.left + c.width, l.canvas.x + 0.01f) << i;
      EXPECT_LE(c.top + c.height, l.canvas.y + 0.01f) << i;
      EXPECT_FALSE(overlap(c, l.board)) << "control " << i << " over the board";
      for (size_t j = i + 1; j < std::size(controls); ++j) EXPECT_FALSE(overlap(c, controls[j])) << i << " and " << j;
    }
    // The game-over banner lies on the board.
    EXPECT_GE(l.gameOverBanner.top, l.board.top);
    EXPECT_LE(l.gameOverBanner.top + l.gameOverBanner.height, l.board.top + l.board.height);
  }
}

// Whatever the window's shape, the camera puts the board's background exactly on the layout's
// square: the square's centre is the board's centre, its corners the background's corners.
TEST_F(StandaloneOverlayTest, TheCameraFitsTheBoardToItsSquareAtEveryShape) {
  startScene();
  for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1280, 720}, std::pair{800, 800}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    input().setScreen(w, h, 160);
    frames(1);
    const game::StandaloneLayout l = game::standaloneLayout(w, h);
    const float unit = static_cast<float>(w) / l.canvas.x;  // screen pixels per canvas unit
    // Canvas (top-left origin) to the input's screen position (bottom-left origin).
    auto screen = [&](float x, float y) { return engine::Vec2{x * unit, static_cast<float>(h) - y * unit}; };
    const engine::Vec3 centre =
        board().screenToWorldPoint(screen(l.board.left + l.board.width / 2, l.board.top + l.board.height / 2));
    EXPECT_NEAR(centre.x, 0, 0.05f);
    EXPECT_NEAR(centre.y, 0, 0.05f);
    // Corners at the tiles' plane, a little in front of the background: within a few per cent.
    const engine::Vec3 corner = board().screenToWorldPoint(screen(l.board.left, l.board.top));
    EXPECT_NEAR(corner.x, -3.1f, 0.1f);
    EXPECT_NEAR(corner.y, 3.1f, 0.1f);
  }
}

TEST_F(StandaloneOverlayTest, TheNewGameButtonStartsAFreshBoardAndKeepsTheBest) {
  startScene(900);
  board().score = 300;
  click(kNewGame);
  EXPECT_EQ(board().score, 0);
  EXPECT_EQ(board().gameState, Game::GameStates::loaded);
  EXPECT_TRUE(engine().world().findGameObjectsWithTag("Tile").empty());
  frames(1);
  EXPECT_EQ(board().getCurrentTiles(), 2);
  EXPECT_EQ(board().best, 900);
}

TEST_F(StandaloneOverlayTest, GameOverShowsTheHalfOpaquePictureAndBannerAndStopsTheSolver) {
  startScene();
  board().solver = true;
  board().solver1 = true;
  board().gameState = Game::GameStates::over;
  frames(1);
  const Call& picture = at(kPicture);
  EXPECT_EQ(picture.kind, Call::Kind::Texture);
  EXPECT_EQ(picture.text, "Textures/GameOver");
  EXPECT_FLOAT_EQ(picture.alpha, 0.5f);
  const Call& banner = at(kBanner);
  EXPECT_EQ(banner.text, "게임 오버");
  EXPECT_EQ(banner.style.fontSize, kLayout.bannerSize);
  EXPECT_TRUE(banner.style.bold);
  EXPECT_EQ(banner.style.color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FALSE(board().solver);
  EXPECT_FALSE(board().solver1);

  // The pass that starts a new game draws no game-over picture.
  click(kNewGame);
  EXPECT_FALSE(shown(kPicture));
  EXPECT_FALSE(shown(kBanner));
}

TEST_F(StandaloneOverlayTest, TheSolverPanelShowsItsControlsWithTheirTexts) {
  startScene();
  openPanel();
  frames(1);
  EXPECT_EQ(at(kSwitch).text, "AI 켜기");
  EXPECT_EQ(at(kDepthLabel).text, "AI 탐색 깊이: 1");
  const Call& depth = at(kDepthSlider);
  EXPECT_EQ(depth.kind, Call::Kind::Slider);
  EXPECT_EQ(depth.value, 1);
  EXPECT_EQ(depth.min, 0);
  EXPECT_EQ(depth.max, 3);
  EXPECT_EQ(at(kIntervalLabel).text, "한 수 간격: 0.20초");
  const Call& interval = at(kIntervalSlider);
  EXPECT_FLOAT_EQ(interval.value, 0.2f);
  EXPECT_EQ(interval.min, 0);
  EXPECT_EQ(interval.max, 1);
  EXPECT_EQ(at(kSolverButton).text, "AI 시작");

  gui().dragSliderAt(kDepthSlider, 2.7f);
  gui().dragSliderAt(kIntervalSlider, 0.456f);
  frames(1);
  EXPECT_EQ(board().sliderDepth, 2.7f);
  frames(1);
  EXPECT_EQ(at(kDepthLabel).text, "AI 탐색 깊이: 2");
  EXPECT_EQ(at(kIntervalLabel).text, "한 수 간격: 0.46초");

  click(kSolverButton);
  EXPECT_TRUE(board().solver);
  frames(1);
  EXPECT_EQ(at(kSwitch).text, "AI 끄기");
  EXPECT_EQ(at(kSolverButton).text, "AI 정지");
  click(kSolverButton);
  EXPECT_FALSE(board().solver);
}

TEST_F(StandaloneOverlayTest, TheSwitchStopsARunningSolverWhetherItOpensOrClosesThePanel) {
  startScene();
  // Running with the panel closed (as the demonstration mode starts it): opening stops it.
  board().solver = true;
  board().solver1 = false;
  click(kSwitch);
  EXPECT_TRUE(board().solver1);
  EXPECT_FALSE(board().solver);

  click(kSolverButton);
  ASSERT_TRUE(board().solver);
  click(kSwitch);
  EXPECT_FALSE(board().solver1);
  EXPECT_FALSE(board().solver);
  frames(1);
  EXPECT_FALSE(shown(kSolverButton));
}

// A mid-game board on which the solver's choice at `depth` differs from its choice at `other`.
game::Grid boardWhereDepthsDisagree(int depth, int other) {
  for (const game::Grid& g : boards::playedBoards(99, 400, 4, 10, false)) {
    const int a = game::bestDirection(g, depth);
    if (a >= 0 && a != game::bestDirection(g, other)) return g;
  }
  ADD_FAILURE() << "no board with different choices at depths " << depth << " and " << other;
  return {};
}

game::Grid played(game::Grid g, int direction) {
  game::moveKI(g, direction);
  return g;
}

// The panel's depth and time step decide which move is played and when: the move comes once the
// time waited for input passes the time step, and it is the search's choice at the slider's depth
// truncated (a depth below 1 searches 1).
TEST_F(StandaloneOverlayTest, TheSolverPlaysAtTheChosenDepthAndTimeStep) {
  struct Case {
    float sliderDepth;
    int searched;
    int other;
    float interval;
  };
  const Case cases[] = {{3.0f, 3, 1, 0.5f}, {2.9f, 2, 1, 0.25f}, {0.4f, 1, 3, 0.1f}};
  startScene();
  openPanel();
  for (const Case& c : cases) {
    const game::Grid start = boardWhereDepthsDisagree(c.searched, c.other);
    gui().dragSliderAt(kDepthSlider, c.sliderDepth);
    gui().dragSliderAt(kIntervalSlider, c.interval);
    frames(1);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) board().grid[x][y] = start[x][y];
    }
    board().showTheGrid();
    board().elapsed = 0;
    click(kSolverButton);
    ASSERT_TRUE(board().solver);
    // Frames of 1/60 s: the decision comes in the first frame whose waiting time exceeds the step.
    const int due = static_cast<int>(c.interval * 60.0f) + 1;
    int waited = 0;
    while (board().gameState == Game::GameStates::waitingForInput && waited < 200) {
      frames(1);
      ++waited;
    }
    EXPECT_GE(waited, due - 1) << "depth " << c.sliderDepth;
    EXPECT_LE(waited, due + 1) << "depth " << c.sliderDepth;
    EXPECT_EQ(board().grid, played(start, game::bestDirection(start, c.searched))) << "depth " << c.sliderDepth;
    click(kSolverButton);
    ASSERT_FALSE(board().solver);
    settle();
  }
}

}  // namespace
