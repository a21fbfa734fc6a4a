/*
 * Runs whole engine frames against the headless backends to pin down the order inside a frame. A
 * scripted window feeds keys in, a probe component logs its update and overlay calls, and the
 * recording gui supplies the clicks. The resulting log shows both what happened and in which
 * order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/platform/headless/HeadlessRenderer.h"

namespace engine {
namespace {

// A window whose events are scripted: each frame it delivers the keys queued for it.
class ScriptedWindow : public platform::Window {
 public:
  std::vector<Key> keys;
  void pumpEvents(Input& input) override {
    // Press and release arrive in the same frame, so a single `runFrame` is enough for `getKeyUp`
    // to report the key.
    for (Key k : keys) {
      input.queueKey(k, true);
      input.queueKey(k, false);
    }
    // Without this the same keys would be delivered again on the next frame.
    keys.clear();
  }
  void present() override {}
  bool closeRequested() const override { return false; }
};

// Notes what it saw in each step of a frame.
class Probe : public GuiBehaviour {
 public:
  std::vector<std::string> log;
  void update() override {
    if (Engine::current().input().getKeyUp(Key::Space)) log.push_back("update saw the key");
  }
  void onGUI(ImmediateGui& gui) override {
    log.push_back("overlay pass");
    if (gui.button({10, 10, 100, 50}, "Go")) log.push_back("clicked");
  }
};

TEST(HeadlessBackends, WindowEventsReachThisFramesUpdateAndTheRendererRunsTheOverlaysAfterIt) {
  Engine engine;
  ScriptedWindow window;
  platform::HeadlessRenderer renderer;
  engine.setWindow(&window);
  engine.setRenderer(&renderer);
  Probe& probe = engine.world().createObject("Probe").addComponent<Probe>();
  // With no input yet, this frame logs only "overlay pass"; the other three entries come from the
  // second frame.
  engine.runFrame();
  window.keys = {Key::Space};
  renderer.gui().clickAt({10, 10, 100, 50});
  engine.runFrame();
  EXPECT_EQ(probe.log, (std::vector<std::string>{"overlay pass", "update saw the key", "overlay pass", "clicked"}));
  ASSERT_NE(renderer.gui().find("Go"), nullptr);
}

TEST(HeadlessBackends, TheFactoriesGiveAQuietWindowAndARendererThatDrawsNothing) {
  Engine engine;
  auto window = platform::createHeadlessWindow();
  auto renderer = platform::createHeadlessRenderer();
  engine.setWindow(window.get());
  engine.setRenderer(renderer.get());
  engine.input().queueKey(Key::Return, true);
  engine.runFrames(2);
  // No release was queued, so the key must still be down after two frames.
  EXPECT_TRUE(engine.input().getKey(Key::Return)) << "the headless window adds and drops no events";
  EXPECT_FALSE(window->closeRequested());
}

}  // namespace
}  // namespace engine
