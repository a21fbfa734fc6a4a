/*
 * Checks canvas-to-screen arithmetic against positions worked out by hand, for portrait and
 * landscape windows. The table test feeds each placement through a helper that fills a
 * RectTransform, with the whole screen as parent. The other tests cover nesting, hit testing,
 * centring and the flip of the pointer's y axis.
 */
#include "engine/ui/CanvasLayout.h"

#include <gtest/gtest.h>

#include "engine/ui/Controls.h"

namespace engine {
namespace {

struct Placement {
  Vec2 anchorMin, anchorMax, pivot, position, size;
};

// Places a rect with these settings in `parent`.
ScreenRect place(const CanvasLayout& layout, const Placement& p, const ScreenRect& parent) {
  RectTransform r;
  r.anchorMin = p.anchorMin;
  r.anchorMax = p.anchorMax;
  r.pivot = p.pivot;
  r.anchoredPosition = p.position;
  r.sizeDelta = p.size;
  return layout.place(r, parent);
}

struct PlaceCase {
  const char* what;
  int screenW, screenH;
  Placement rect;
  ScreenRect expected;
};

TEST(CanvasLayout, PlacesRectsByAnchorsPivotAndScale) {
  // Bottom stretch, traced: the width is 1080 - 80 = 1000 and the pivot at 540 puts the left edge
  // at 40; the bottom edge is 20 up, so the top is 1920 - 120 = 1800. Landscape right edge: 1280 -
  // 50 * 0.6 - 120 = 1130.
  const PlaceCase cases[] = {
      // Half-size portrait window: a control 40 px from the left and 230 px below the top.
      {"top-left anchor", 540, 960, Placement{{0, 1}, {0, 1}, {0, 1}, {40, -230}, {480, 70}}, {20, 115, 240, 35}},
      {"top-right anchor", 540, 960, Placement{{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {200, 100}}, {420, 20, 100, 50}},
      {"centred", 1080, 1920, Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1000}}, {90, 460, 900, 1000}},
      {"bottom stretch", 1080, 1920, Placement{{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-80, 100}}, {40, 1800, 1000, 100}},
      // Landscape 1280 x 720 keeps 1200 canvas pixels of height: scale 0.6, a canvas 2133 wide.
      {"landscape centre", 1280, 720, Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 800}}, {400, 120, 480, 480}},
      {"landscape right edge", 1280, 720, Placement{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-50, 0}, {200, 100}}, {1130, 330, 120, 60}},
  };
  for (const auto& c : cases) {
    const CanvasLayout layout(c.screenW, c.screenH);
    const ScreenRect r = place(layout, c.rect, layout.screen());
    // A tolerance is used because scales such as 0.6 have no exact float form.
    EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
    EXPECT_NEAR(r.w, c.expected.w, 1e-3) << c.what;
    EXPECT_NEAR(r.h, c.expected.h, 1e-3) << c.what;
  }
}

TEST(CanvasLayout, ChildrenArePlacedInTheirParentsRect) {
  const CanvasLayout layout(540, 960);
  // At scale 0.5 the panel is 450 x 500 with its corner at (45, 230), so a button placed against
  // the screen instead would miss the expected offsets.
  const ScreenRect panel = place(layout, Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1000}}, layout.screen());
  const ScreenRect button = place(layout, Placement{{0, 1}, {0, 1}, {0, 1}, {100, -700}, {320, 140}}, panel);
  EXPECT_FLOAT_EQ(button.x, panel.x + 50);
  EXPECT_FLOAT_EQ(button.y, panel.y + 350);
  EXPECT_FLOAT_EQ(button.w, 160);
  EXPECT_TRUE(button.contains({button.x + 1, button.y + 1}));
  EXPECT_FALSE(button.contains({button.x - 1, button.y + 1}));
}

TEST(CanvasLayout, ImmediateRectsAreCentredOnAWiderScreen) {
  const CanvasLayout layout(1280, 720);
  const ScreenRect r = layout.fromCanvas(0, 0, 1080, 1920);
  // The fit scale is 720 / 1920 = 0.375, which makes the canvas 405 pixels wide and splits the
  // rest into equal margins.
  EXPECT_NEAR(r.x, (1280 - 405) / 2.0f, 1e-3);
  EXPECT_NEAR(r.y, 0, 1e-3);
  EXPECT_NEAR(r.h, 720, 1e-3);
  EXPECT_EQ(layout.toTopLeft({10, 700}), (Vec2{10, 20}));
}

}  // namespace
}  // namespace engine
