// The game in a real window (under Xvfb when there is no display): it opens on the board scene,
// draws a known board's tiles at their cells in their colours, moves on an arrow key that comes
// through SDL's event queue, and shows the game-over panel on a full board without moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/gl/CanvasPainter.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/gl/Mat4.h"
#include "engine/platform/gl/Screenshot.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/platform/sdl/SdlEventQueue.h"
#include "engine/render/Components.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Controls.h"
#include "game/progression/GameSetting.h"
#include "game/ui/Popup.h"
#include "tests/support/BoardSceneFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/window/StandInModels.h"

namespace {

using game::GameStates;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class WindowTest : public test::BoardSceneFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./scripts/test starts Xvfb)";
    test::registerStandInModels();
    startScene();
    mApp = std::make_unique<engine::DesktopApp>(engine());
    engine::DesktopConfig config;
    config.window.width = kWidth;
    config.window.height = kHeight;
    config.fixedDeltaTime = 1.0 / 60.0;
    config.audio = true;  // SDL_AUDIODRIVER=dummy in the test run
    const engine::Status opened = mApp->open(config);
    ASSERT_TRUE(opened.isOk()) << opened.message();
    mApp->keepFrames(true);
  }
  ~WindowTest() override { mApp.reset(); }

  void drawFrames(int n) {
    for (int i = 0; i < n; ++i) mApp->runFrame();
  }
  void settleInWindow(int limit = 60) {
    for (int i = 0; i < limit && board().gameState != GameStates::waitingForInput; ++i) drawFrames(1);
  }

  // Where a world point lands on the screen, in pixels from the top-left.
  engine::Vec2 project(engine::Vec3 world) {
    const engine::Camera& camera = *board().mainCamera;
    const auto& t = camera.transform();
    const engine::Mat4 vp = engine::Mat4::perspective(camera.fieldOfView, static_cast<float>(kWidth) / kHeight,
                                                      camera.nearClip, camera.farClip) *
                            engine::Mat4::view(t.position(), t.rotation());
    const float x = vp.at(0, 0) * world.x + vp.at(0, 1) * world.y + vp.at(0, 2) * world.z + vp.at(0, 3);
    const float y = vp.at(1, 0) * world.x + vp.at(1, 1) * world.y + vp.at(1, 2) * world.z + vp.at(1, 3);
    const float w = vp.at(3, 0) * world.x + vp.at(3, 1) * world.y + vp.at(3, 2) * world.z + vp.at(3, 3);
    return {(x / w * 0.5f + 0.5f) * kWidth, (0.5f - y / w * 0.5f) * kHeight};
  }

  // The average colour of a small patch of the last frame.
  std::array<float, 3> patch(engine::Vec2 at, int radius = 3) const {
    const engine::Pixels& p = mApp->lastFrame();
    std::array<float, 3> sum{};
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = std::clamp(static_cast<int>(at.x) + dx, 0, p.width - 1);
        const int y = std::clamp(static_cast<int>(at.y) + dy, 0, p.height - 1);
        for (int c = 0; c < 3; ++c) sum[c] += p.at(x, y)[c] / 255.0f;
        ++n;
      }
    }
    for (float& v : sum) v /= static_cast<float>(n);
    return sum;
  }

  std::unique_ptr<engine::DesktopApp> mApp;
};

TEST_F(WindowTest, OpensOnTheBoardSceneAndDrawsItsObjectsAndControls) {
  engine::LogCapture log;
  drawFrames(3);
  ASSERT_TRUE(game::MetroGame::instance);
  EXPECT_EQ(board().gameState, GameStates::waitingForInput);
  EXPECT_EQ(tileCount(), 2);
  // Sixteen cell bases, their sixteen lights, the two dealt dancers, the floor and the backdrop:
  // no stage is owned yet and the model view is off.
  EXPECT_EQ(mApp->renderer().drawnMeshes(), 36);
  EXPECT_GT(mApp->painter().drawnControls(), 20);
  const engine::Pixels& frame = mApp->lastFrame();
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);

  // A mesh name the library lacks is reported once by name and drawn as nothing.
  board().tileGrid[0][0]->getComponentInChildren<engine::SkinnedMeshRenderer>(true)->mesh = "dancer/9/missing";
  board().grid[0][0] = 0;
  board().showTheGrid();
  board().grid[0][0] = 2;
  board().showTheGrid();
  drawFrames(3);
  EXPECT_EQ(log.count(engine::LogLevel::Error, "\"dancer/9/missing\""), 1);
}

TEST_F(WindowTest, ScreenshotShowsTheTilesOfAKnownBoardAtTheirCellsInTheirColours) {
  drawFrames(2);
  // Four clearly different colours for the values 2, 4, 8 and 16.
  auto& colours = game::GameSetting::instance->colors;
  colours[0] = {0.9f, 0.12f, 0.1f, 1};
  colours[1] = {0.1f, 0.85f, 0.15f, 1};
  colours[2] = {0.12f, 0.2f, 0.95f, 1};
  colours[3] = {0.95f, 0.9f, 0.1f, 1};
  const std::array<int, 16> cells{2, 0, 4, 0,  //
                                  0, 8, 0, 16,  //
                                  16, 0, 2, 0,  //
                                  0, 4, 0, 8};
  setBoard(cells);
  drawFrames(1);
  const test::TempFolder folder;
  const std::filesystem::path file = folder.path() / "board.png";
  ASSERT_TRUE(engine::writePng(file, mApp->lastFrame()).isOk());
  EXPECT_GT(std::filesystem::file_size(file), 1000u);

  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const int value = cells[y * 4 + x];
      // The middle of the figure's body, and the bare cell where there is none.
      const float scale = value ? game::GameSetting::instance->scales[static_cast<size_t>(std::log2(value)) - 1] : 1.0f;
      const auto c = patch(project({x * 20.0f, value ? 4.0f * scale : 0.0f, y * 20.0f}));
      const float r = c[0], g = c[1], b = c[2];
      SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y) + " value " + std::to_string(value));
      switch (value) {
        case 2: EXPECT_GT(r, 1.6f * std::max(g, b)); break;
        case 4: EXPECT_GT(g, 1.6f * std::max(r, b)); break;
        case 8: EXPECT_GT(b, 1.6f * std::max(r, g)); break;
        case 16: EXPECT_GT(std::min(r, g), 2.0f * b); break;
        default:  // the cell's muted purple, none of the tile colours
          EXPECT_LT(std::max({r, g, b}) - std::min({r, g, b}), 0.3f);
          EXPECT_LT(std::max({r, g, b}), 0.5f);
      }
    }
  }
}

TEST_F(WindowTest, ArrowKeyThroughTheWindowMovesTheBoard) {
  drawFrames(2);
  setBoard({2, 2, 0, 0,  //
            0, 0, 0, 0,  //
            0, 0, 0, 0,  //
            0, 0, 0, 0});
  // The right arrow requests `left`: tiles travel toward x = 0, on the screen's right.
  ASSERT_TRUE(engine::pushRightArrow(true));
  ASSERT_TRUE(engine::pushRightArrow(false));
  drawFrames(1);
  EXPECT_EQ(board().gameState, GameStates::checkAnimation);
  settleInWindow();
  EXPECT_EQ(board().grid[0][0], 4);
  EXPECT_EQ(board().score, 4);
  EXPECT_EQ(tileCount(), 2) << "the merge and one new tile";
}

// Where a control lands on the screen, in pixels from the top-left.
engine::ScreenRect screenRect(engine::Object& o, const engine::CanvasLayout& layout) {
  engine::Object* parent = o.transform().parent();
  const bool nested = parent && parent->getComponent<engine::RectTransform>();
  return layout.place(*o.getComponent<engine::RectTransform>(), nested ? screenRect(*parent, layout) : layout.screen());
}

TEST_F(WindowTest, CouponFieldShowsWhatTheInputMethodComposes) {
  drawFrames(2);
  game::Popup::instance->showCoupon(nullptr, nullptr);
  drawFrames(2);
  engine::InputField& field = *game::Popup::instance->couponInput;
  const engine::ScreenRect r = screenRect(field.object(), engine::CanvasLayout(kWidth, kHeight));
  // A click on the field gives it the focus.
  for (bool down : {true, false}) {
    ASSERT_TRUE(engine::pushLeftMouseButton(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2), down));
    drawFrames(1);
  }
  // Dark ink in the field's left half (the caret blinks at its very start, so it is left out).
  auto ink = [&] {
    const engine::Pixels& p = mApp->lastFrame();
    int dark = 0;
    for (int y = static_cast<int>(r.y + r.h * 0.2f); y < static_cast<int>(r.y + r.h * 0.8f); ++y) {
      for (int x = static_cast<int>(r.x + r.w * 0.12f); x < static_cast<int>(r.x + r.w / 2); ++x) {
        const auto* px = p.at(x, y);
        if (px[0] < 100 && px[1] < 100 && px[2] < 100) ++dark;
      }
    }
    return dark;
  };
  drawFrames(1);
  const int empty = ink();
  ASSERT_TRUE(engine::pushComposition("\xED\x95\x9C\xED\x95\x9C\xED\x95\x9C"));
  drawFrames(3);  // the Hangul font is built on first use
  EXPECT_GT(ink(), empty + 20) << "the composed syllables are drawn";
  EXPECT_EQ(field.text(), "") << "nothing is committed yet";
  ASSERT_TRUE(engine::pushCommittedText("\xED\x95\x9C\xED\x95\x9C\xED\x95\x9C"));
  drawFrames(2);
  EXPECT_EQ(field.text(), "\xED\x95\x9C\xED\x95\x9C\xED\x95\x9C");
}

TEST_F(WindowTest, FullBoardWithoutMovesShowsTheGameOverPanel) {
  drawFrames(2);
  const auto before = patch({kWidth / 2.0f, kHeight / 2.0f}, 6);
  setBoard({2, 4, 2, 4,  //
            4, 2, 4, 2,  //
            2, 4, 2, 4,  //
            4, 2, 4, 8});
  tapKey(engine::Key::UpArrow);
  settleInWindow(20);
  drawFrames(3);
  EXPECT_EQ(board().gameState, GameStates::over);
  ASSERT_TRUE(board().gameOverPanel->activeSelf());
  // The result card covers the middle of the screen: dark purple over the board, and its title
  // text drawn in gold above the score.
  const auto card = patch({30, kHeight / 2.0f}, 2);
  EXPECT_LT(card[0], 0.2f);
  EXPECT_LT(card[1], 0.15f);
  EXPECT_NE(before, patch({kWidth / 2.0f, kHeight / 2.0f}, 6));
  const engine::Pixels& p = mApp->lastFrame();
  int gold = 0;
  for (int y = 0; y < kHeight / 2; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto* px = p.at(x, y);
      if (px[0] > 200 && px[1] > 150 && px[2] < 120) ++gold;
    }
  }
  EXPECT_GT(gold, 200) << "the \"Result\" title";
}

}  // namespace
