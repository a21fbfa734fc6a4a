// The board scene in a real window of a chosen shape and language, for the tests that look at what
// the painter drew: every window test of a panel's texts starts from here.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/platform/gl/CanvasPainter.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/ui/Controls.h"
#include "tests/support/BoardSceneFixture.h"
#include "tests/window/StandInModels.h"

namespace test {

// A window's size and the language of its texts; `name` names the case in the test's output.
struct WindowShape {
  const char* name;
  game::DeviceLanguage language;
  int width, height;
};
inline void PrintTo(const WindowShape& shape, std::ostream* os) {
  *os << shape.name << " " << shape.width << "x" << shape.height;
}

// Phone-shaped and wide, in both languages.
inline auto everyWindowShape() {
  return ::testing::Values(WindowShape{"EnglishPortrait", game::DeviceLanguage::English, 540, 960},
                           WindowShape{"KoreanPortrait", game::DeviceLanguage::Korean, 540, 960},
                           WindowShape{"EnglishLandscape", game::DeviceLanguage::English, 1280, 720},
                           WindowShape{"KoreanLandscape", game::DeviceLanguage::Korean, 1280, 720});
}

class BoardWindowFixture : public BoardSceneFixture, public ::testing::WithParamInterface<WindowShape> {
 protected:
  void SetUp() override {
    openBoardWindow();
    if (IsSkipped() || HasFatalFailure()) return;
    drawFrames(2);
  }
  ~BoardWindowFixture() override { mApp.reset(); }

  // Starts the board scene in the shape's language and opens its window; skips the test when
  // there is no display, fails it when the window cannot open.
  void openBoardWindow() {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./scripts/test starts Xvfb)";
    registerStandInModels();
    game::MetropolisOptions options;
    options.edtorLanguage = GetParam().language;
    startScene(options);
    mApp = std::make_unique<engine::DesktopApp>(engine());
    engine::DesktopConfig config;
    config.window.width = GetParam().width;
    config.window.height = GetParam().height;
    config.fixedDeltaTime = 1.0 / 60.0;
    config.audio = false;  // these tests look at pictures and texts
    const engine::Status opened = mApp->open(config);
    ASSERT_TRUE(opened.isOk()) << opened.message();
  }

  void drawFrames(int n) {
    for (int i = 0; i < n; ++i) mApp->runFrame();
  }

  // Draws until the fonts the texts need are built, then names the texts that do not fit (the
  // painter shrinks a long text to half its size before it gives up and reports it).
  std::string overflowing(int frames = 4) {
    drawFrames(frames);
    std::string names;
    for (const auto& o : mApp->painter().overflowingTexts()) {
      if (!o) continue;
      names += " " + o->name();
      if (o->transform().parent()) names += " in " + o->transform().parent()->name();
      if (const auto* text = o->getComponent<engine::Text>()) names += " \"" + text->text + "\"";
    }
    return names;
  }

  std::unique_ptr<engine::DesktopApp> mApp;
};

}  // namespace test
