// The stand-alone board's overlay as a recording interface sees it: every element at its place on
// the 1080 x 1920 canvas with its text, and the solver panel driving the board.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/Solver.h"
#include "tests/support/RandomBoards.h"
#include "tests/support/StandaloneFixture.h"

namespace {

using Call = engine::RecordingGui::Call;
using engine::CanvasRect;
using game::Game;

constexpr CanvasRect kNewGame{618, 150, 200, 64};
constexpr CanvasRect kSwitch{50, 100, 150, 100};
constexpr CanvasRect kDepthLabel{50, 230, 150, 30};
constexpr CanvasRect kDepthSlider{50, 260, 150, 40};
constexpr CanvasRect kIntervalLabel{50, 300, 150, 30};
constexpr CanvasRect kIntervalSlider{50, 330, 150, 40};
constexpr CanvasRect kSolverButton{50, 400, 150, 100};
constexpr CanvasRect kPicture{277, 226, 472, 472};
constexpr CanvasRect kBanner{320, 310, 400, 300};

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

TEST_F(StandaloneOverlayTest, DrawsScoreBestTitleAndNewGameAtTheirRectangles) {
  startScene(4321);
  board().score = 1234;
  frames(1);
  EXPECT_EQ(gui().canvas().x, 1080);
  EXPECT_EQ(gui().canvas().y, 1920);
  struct Expect {
    CanvasRect rect;
    Call::Kind kind;
    std::string text;
    int fontSize;
    bool bold;
  };
  const Expect expected[] = {
      {{532, 110, 100, 100}, Call::Kind::Label, "0001234", 20, true},
      {{647, 110, 100, 100}, Call::Kind::Label, "0004321", 20, true},
      {{280, 110, 200, 200}, Call::Kind::Label, board().title, 80, true},
      {kNewGame, Call::Kind::TextureButton, "Textures/NewGame", 0, false},
      {kSwitch, Call::Kind::Button, "Turn AI on", 0, false},
  };
  for (const Expect& e : expected) {
    const Call& c = at(e.rect);
    EXPECT_EQ(c.kind, e.kind) << e.text;
    EXPECT_EQ(c.text, e.text);
    if (e.kind != Call::Kind::Label) continue;
    EXPECT_EQ(c.style.fontSize, e.fontSize) << e.text;
    EXPECT_EQ(c.style.bold, e.bold) << e.text;
  }
  EXPECT_EQ(at({280, 110, 200, 200}).style.color, engine::Color::black());
  // In play there is neither a game-over banner nor a solver panel.
  for (CanvasRect hidden : {kPicture, kBanner, kDepthLabel, kDepthSlider, kIntervalLabel, kIntervalSlider, kSolverButton}) {
    EXPECT_FALSE(shown(hidden)) << hidden.left << ", " << hidden.top;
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
  EXPECT_EQ(banner.text, "GAME OVER");
  EXPECT_EQ(banner.style.fontSize, 128);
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
  EXPECT_EQ(at(kSwitch).text, "Turn AI on");
  EXPECT_EQ(at(kDepthLabel).text, "KI calc. depth: 1");
  EXPECT_EQ(at(kDepthLabel).style.fontSize, 18);
  const Call& depth = at(kDepthSlider);
  EXPECT_EQ(depth.kind, Call::Kind::Slider);
  EXPECT_EQ(depth.value, 1);
  EXPECT_EQ(depth.min, 0);
  EXPECT_EQ(depth.max, 3);
  EXPECT_EQ(at(kIntervalLabel).text, "Timestep: 0.20");
  const Call& interval = at(kIntervalSlider);
  EXPECT_FLOAT_EQ(interval.value, 0.2f);
  EXPECT_EQ(interval.min, 0);
  EXPECT_EQ(interval.max, 1);
  EXPECT_EQ(at(kSolverButton).text, "Start KI");

  gui().dragSliderAt(kDepthSlider, 2.7f);
  gui().dragSliderAt(kIntervalSlider, 0.456f);
  frames(1);
  EXPECT_EQ(board().sliderDepth, 2.7f);
  frames(1);
  EXPECT_EQ(at(kDepthLabel).text, "KI calc. depth: 2");
  EXPECT_EQ(at(kIntervalLabel).text, "Timestep: 0.46");

  click(kSolverButton);
  EXPECT_TRUE(board().solver);
  frames(1);
  EXPECT_EQ(at(kSwitch).text, "Turn AI off");
  EXPECT_EQ(at(kSolverButton).text, "Stop KI");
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
