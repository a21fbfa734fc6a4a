/*
 * Checks the hit test and the release dispatch on a small tree of controls in a running engine.
 * Each case asks elementUnderPointer directly, then sends a press and a release through the input
 * queue and reads the counters of the handlers the fixture kept.
 */
#include "engine/ui/PointerEvents.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Controls.h"

namespace engine {
namespace {

class CountsReleases : public PointerUpHandler {
 public:
  int releases = 0;
  void onPointerUp() override { ++releases; }
};

// On the 1080 x 1920 default screen: a full-screen backdrop with a handler, a panel over its
// middle (no handler of its own), a button on the panel, and a hidden sheet over everything.
class PointerEventsTest : public ::testing::Test {
 protected:
  PointerEventsTest() {
    backdrop = &control("Backdrop", nullptr, {0, 0}, {1, 1}, {0, 0});
    backdropHandler = &backdrop->addComponent<CountsReleases>();
    panel = &control("Panel", backdrop, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 600});
    button = &control("Button", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    button->addComponent<Button>();
    buttonHandler = &button->addComponent<CountsReleases>();
    // The sheet covers the whole screen, so it could take the hit from the backdrop if inactive
    // objects were not skipped.
    Object& hidden = control("Hidden", nullptr, {0, 0}, {1, 1}, {0, 0});
    hidden.addComponent<CountsReleases>();
    hidden.setActive(false);
  }
  Object& control(const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size) {
    Object& o = engine.world().createObject(name, parent);
    auto& r = o.addComponent<RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.sizeDelta = size;
    o.addComponent<Image>();
    return o;
  }
  // Press and release go into separate frames, so the second frame sees the button go up; dispatch
  // happens inside runFrame, so the counters are ready on return.
  void releaseAt(Vec2 p) {
    engine.input().queueMouseMove(p);
    engine.input().queueMouseButton(0, true);
    engine.runFrame();
    engine.input().queueMouseButton(0, false);
    engine.runFrame();
  }
  Engine engine;
  Object *backdrop, *panel, *button;
  CountsReleases *backdropHandler, *buttonHandler;
};

TEST_F(PointerEventsTest, TheTopmostElementUnderTheReleaseOrItsNearestHandlingAncestorHearsIt) {
  struct Case {
    const char* what;
    Vec2 at;  // screen pixels, origin bottom-left
    const char* topmost;
    int backdrop, button;
  };
  // The controls are centred on (540, 960). The point at y = 1200 lies 240 above the centre:
  // within the panel's half height of 300, beyond the button's 50.
  const Case cases[] = {
      {"on the button", {540, 960}, "Button", 0, 1},
      {"on the panel beside the button: it bubbles to the backdrop", {540, 1200}, "Panel", 1, 0},
      {"on the bare backdrop", {50, 50}, "Backdrop", 1, 0},
  };
  for (const Case& c : cases) {
    // The objects live through all the cases, so the counts must start again from 0 for each one.
    backdropHandler->releases = buttonHandler->releases = 0;
    Object* top = elementUnderPointer(engine.world(), 1080, 1920, c.at);
    ASSERT_NE(top, nullptr) << c.what;
    EXPECT_EQ(top->name(), c.topmost) << c.what;
    releaseAt(c.at);
    EXPECT_EQ(backdropHandler->releases, c.backdrop) << c.what;
    EXPECT_EQ(buttonHandler->releases, c.button) << c.what;
  }
}

TEST_F(PointerEventsTest, APressWithoutReleaseOrAHiddenElementHearsNothing) {
  engine.input().queueMouseMove({540, 960});
  engine.input().queueMouseButton(0, true);
  engine.runFrames(3);
  EXPECT_EQ(buttonHandler->releases, 0);
  // The controls vanish while the button is held. The target is looked up at the release, not
  // remembered from the press, so the backdrop hears it.
  button->setActive(false);
  panel->setActive(false);
  engine.input().queueMouseButton(0, false);
  engine.runFrame();
  EXPECT_EQ(buttonHandler->releases, 0);
  EXPECT_EQ(backdropHandler->releases, 1) << "with the panel gone the backdrop is on top";
}

}  // namespace
}  // namespace engine
