// The selection view in a real window: a mouse click on the point where a cell appears on the
// screen picks that cell, in a portrait and in a landscape window, for both picking items.
#include <gtest/gtest.h>

#include "engine/platform/gl/Mat4.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/platform/sdl/SdlEventQueue.h"
#include "engine/render/Components.h"
#include "game/board/MetroGame.h"
#include "tests/window/BoardWindowFixture.h"

namespace {

class SelectionClickTest : public test::BoardWindowFixture {
 protected:
  // Where the middle of cell (x, y) is drawn, in window pixels from the top-left: the renderer's
  // own view and projection with the camera as it stands now.
  engine::Vec2 cellOnScreen(int x, int y) {
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    const engine::Camera& camera = *board().mainCamera;
    const auto& t = camera.transform();
    const engine::Mat4 vp =
        engine::Mat4::perspective(camera.fieldOfView, w / h, camera.nearClip, camera.farClip) * engine::Mat4::view(t.position(), t.rotation());
    const engine::Vec3 p = board().gridToWorldPosition(x, y);
    const float cx = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
    const float cy = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
    const float cw = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
    return {(cx / cw * 0.5f + 0.5f) * w, (0.5f - cy / cw * 0.5f) * h};
  }

  // A left click through the window's event queue: pressed in one frame, released in the next.
  void clickAt(engine::Vec2 at) {
    for (bool down : {true, false}) {
      ASSERT_TRUE(engine::pushLeftMouseButton(static_cast<int>(at.x), static_cast<int>(at.y), down));
      drawFrames(1);
    }
  }
  void clickCell(int x, int y) { clickAt(cellOnScreen(x, y)); }
  void enterView(engine::Button& item) {
    item.press();
    drawFrames(40);  // the glide takes half a second
    ASSERT_TRUE(board().items().isSelectionMode);
  }

};

TEST_P(SelectionClickTest, AClickOnACellDeletesThatCell) {
  setBoard({2, 0, 0, 4,  //
            0, 8, 16, 0,  //
            0, 32, 64, 0,  //
            128, 0, 0, 256});
  board().userData.deleteBlockItemCount = 10;
  // Corners and middle cells, each next to others that hold tiles.
  const std::pair<int, int> picks[] = {{3, 0}, {1, 2}, {2, 1}, {0, 3}};
  for (auto [x, y] : picks) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    const game::Grid before = board().grid;
    enterView(*board().items().deleteBlockButton);
    clickCell(x, y);
    EXPECT_FALSE(board().items().isSelectionMode);
    for (int cy = 0; cy < 4; ++cy) {
      for (int cx = 0; cx < 4; ++cx) {
        EXPECT_EQ(board().grid[cx][cy], cx == x && cy == y ? 0 : before[cx][cy]) << "cell " << cx << "," << cy;
      }
    }
    drawFrames(40);
  }
}

TEST_P(SelectionClickTest, TwoClicksSwapTheTwoCellsClicked) {
  setBoard({2, 0, 0, 0,  //
            0, 0, 0, 0,  //
            0, 0, 4, 0,  //
            0, 0, 0, 8});
  enterView(*board().items().changeBlockButton);
  clickCell(0, 0);
  ASSERT_TRUE(board().items().isSelectionMode) << "one pick waits for the second";
  clickCell(2, 2);
  EXPECT_FALSE(board().items().isSelectionMode);
  EXPECT_EQ(board().grid[0][0], 4);
  EXPECT_EQ(board().grid[2][2], 2);
  EXPECT_EQ(board().grid[3][3], 8);
}

INSTANTIATE_TEST_SUITE_P(Windows, SelectionClickTest,
                         ::testing::Values(test::WindowShape{"portrait", game::DeviceLanguage::English, 540, 960},
                                           test::WindowShape{"landscape", game::DeviceLanguage::English, 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
