/*
 * Exercises the immediate-mode interface without a window: scripted clicks and drags, pointer
 * clicks over simulated frames, and the instance in use after the current one is set to null.
 */
#include "engine/ui/ImmediateGui.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

TEST(ImmediateGui, RecordsEveryCallOfTheFrameInOrder) {
  RecordingImmediateGui gui;
  gui.label({10, 20, 300, 60}, "Score", 48);
  // The click is scripted by caption, so the Solve button drawn first must leave it for Reset.
  gui.clickNext("Reset");
  EXPECT_FALSE(gui.button({10, 100, 200, 80}, "Solve"));
  EXPECT_TRUE(gui.button({10, 200, 200, 80}, "Reset"));
  EXPECT_FALSE(gui.button({10, 200, 200, 80}, "Reset")) << "a click is reported once";
  gui.dragNext(5);
  EXPECT_FLOAT_EQ(gui.slider({10, 300, 400, 40}, 1, 1, 8), 5);
  // No drag is pending here; the passed value 12 is itself limited to 8.
  EXPECT_FLOAT_EQ(gui.slider({10, 300, 400, 40}, 12, 1, 8), 8) << "values stay in range";
  gui.texture({0, 0, 100, 100}, "ModelView");

  const auto& calls = gui.calls();
  // One label, three buttons, two sliders and one texture: buttons that return false are recorded
  // too.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].kind, ImmediateGui::Call::Kind::Label);
  EXPECT_EQ(calls[0].text, "Score");
  EXPECT_EQ(calls[0].fontSize, 48);
  EXPECT_EQ(calls[2].text, "Reset");
  EXPECT_EQ(calls[4].kind, ImmediateGui::Call::Kind::Slider);
  EXPECT_FLOAT_EQ(calls[4].value, 5);
  EXPECT_EQ(calls[6].kind, ImmediateGui::Call::Kind::Texture);
  EXPECT_EQ(calls[6].text, "ModelView");
  gui.clear();
  EXPECT_TRUE(gui.calls().empty());
}

TEST(ImmediateGui, PointerClicksNeedPressAndReleaseInside) {
  Input input;
  input.setScreen(540, 960, 96);  // half the canvas: canvas (100, 100) is pixel (50, 50) from the top
  PointerImmediateGui gui(input);
  const GuiRect r{100, 100, 200, 100};  // pixels 50..150 x 50..100 from the top
  // Each call simulates one frame: input is queued, beginFrame runs, then the button is drawn. The
  // y flip turns 60 from the top into 900 from the bottom.
  auto frame = [&](Vec2 topLeft, int button, bool down) {
    input.queueMouseMove({topLeft.x, 960 - topLeft.y});
    if (button >= 0) input.queueMouseButton(button, down);
    input.beginFrame();
    return gui.button(r, "Go");
  };
  EXPECT_FALSE(frame({60, 60}, 0, true));
  EXPECT_TRUE(frame({70, 70}, 0, false)) << "pressed and released inside";
  EXPECT_FALSE(frame({10, 10}, 0, true));
  EXPECT_FALSE(frame({70, 70}, 0, false)) << "the press began outside";
  EXPECT_FALSE(frame({60, 60}, 0, true));
  EXPECT_FALSE(frame({300, 300}, 0, false)) << "released outside";
}

TEST(ImmediateGui, CurrentFallsBackToARecorder) {
  ImmediateGui::setCurrent(nullptr);
  ImmediateGui& gui = ImmediateGui::current();
  // Clearing first keeps the count of 1 independent of calls already held by this instance.
  gui.clear();
  gui.label({0, 0, 10, 10}, "x");
  EXPECT_EQ(gui.calls().size(), 1u);
  gui.clear();
}

}  // namespace
}  // namespace engine
