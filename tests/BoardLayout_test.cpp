// The board scene's controls never cover the board, whatever the window's size and shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/platform/gl/Mat4.h"
#include "engine/render/Components.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Controls.h"
#include "support/BoardSceneFixture.h"

namespace {

class BoardLayoutTest : public test::BoardSceneFixture {
 protected:
  // The board's cells (20 units each, centred on x * 20 and y * 20) as the camera shows them, in
  // pixels from the top-left: the box around the corners of the board's surface.
  engine::ScreenRect boardOnScreen(int width, int height) {
    const engine::Camera& camera = *board().mainCamera;
    const auto& t = camera.transform();
    const engine::Mat4 vp =
        engine::Mat4::perspective(camera.fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                                  camera.nearClip, camera.farClip) *
        engine::Mat4::view(t.position(), t.rotation());
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (float x : {-10.0f, 70.0f}) {
      for (float z : {-10.0f, 70.0f}) {
        const float cx = vp.at(0, 0) * x + vp.at(0, 2) * z + vp.at(0, 3);
        const float cy = vp.at(1, 0) * x + vp.at(1, 2) * z + vp.at(1, 3);
        const float w = vp.at(3, 0) * x + vp.at(3, 2) * z + vp.at(3, 3);
        const float sx = (cx / w * 0.5f + 0.5f) * static_cast<float>(width);
        const float sy = (0.5f - cy / w * 0.5f) * static_cast<float>(height);
        left = std::min(left, sx);
        right = std::max(right, sx);
        top = std::min(top, sy);
        bottom = std::max(bottom, sy);
      }
    }
    return {left, top, right - left, bottom - top};
  }
  // Every shown control of the canvas: name and screen rectangle.
  void controls(engine::Object& o, const engine::ScreenRect& parent, const engine::CanvasLayout& layout,
                std::vector<std::pair<std::string, engine::ScreenRect>>& out) {
    if (!o.activeInHierarchy()) return;
    auto* rect = o.getComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::ScreenRect r = layout.place(*rect, parent);
    if (o.getComponent<engine::Image>() || o.getComponent<engine::Text>() || o.getComponent<engine::Slider>()) {
      out.push_back({o.name(), r});
    }
    for (engine::Object* child : o.transform().children()) controls(*child, r, layout, out);
  }
};

TEST_F(BoardLayoutTest, NoControlCoversTheBoardAtAnySizeFrom480Up) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{480, 480}, {500, 480}, {480, 520}, {600, 600}, {640, 600}, {600, 680}, {540, 960},
                        {480, 854}, {720, 1280}, {800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}};
  startScene();
  frames(1);
  // Fever on: the hand and the lit sign's halo are among the controls that stay off the board.
  board().SwitchFeaver(true);
  for (const Size& s : sizes) {
    input().setScreen(s.width, s.height, 96);
    frames(3);
    const engine::ScreenRect boardRect = boardOnScreen(s.width, s.height);
    EXPECT_GT(boardRect.w, 0.3f * std::min(s.width, s.height)) << s.width << "x" << s.height << ": the board stays large";
    const engine::CanvasLayout layout(s.width, s.height);
    std::vector<std::pair<std::string, engine::ScreenRect>> shown;
    engine::Object* canvas = engine().world().find("Canvas");
    ASSERT_NE(canvas, nullptr);
    for (engine::Object* child : canvas->transform().children()) {
      // The selection grid's buttons lie on the cells by design.
      if (child->name() != "GridSelection") controls(*child, layout.screen(), layout, shown);
    }
    ASSERT_GT(shown.size(), 10u);
    for (const auto& [name, r] : shown) {
      const bool apart = r.x >= boardRect.x + boardRect.w || r.x + r.w <= boardRect.x || r.y >= boardRect.y + boardRect.h ||
                         r.y + r.h <= boardRect.y;
      std::ostringstream where;
      where << s.width << "x" << s.height << ": " << name << " at (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h
            << ") over the board at (" << boardRect.x << ", " << boardRect.y << ", " << boardRect.w << ", " << boardRect.h
            << ")";
      EXPECT_TRUE(apart) << where.str();
    }
  }
}

}  // namespace
