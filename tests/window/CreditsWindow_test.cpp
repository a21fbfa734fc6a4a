// The credits panel in a real window: every page of it, from the top through the last licence
// text, draws each line in its slot without shrinking it past the painter's limit, in English and
// Korean, portrait and landscape; and the mouse wheel scrolls it in the window's frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/platform/gl/CanvasPainter.h"
#include "engine/platform/gl/GuiLayer.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "game/board/MetroGame.h"
#include "game/ui/CreditScroll.h"
#include "game/ui/Popup.h"
#include "tests/support/BoardSceneFixture.h"
#include "tests/window/StandInModels.h"

namespace {

struct Shape {
  const char* name;
  game::DeviceLanguage language;
  int width, height;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class CreditsWindowTest : public test::BoardSceneFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./scripts/test starts Xvfb)";
    test::registerStandInModels();
    game::MetropolisOptions options;
    options.edtorLanguage = GetParam().language;
    startScene(options);
    mApp = std::make_unique<engine::DesktopApp>(engine());
    engine::DesktopConfig config;
    config.window.width = GetParam().width;
    config.window.height = GetParam().height;
    config.fixedDeltaTime = 1.0 / 60.0;
    config.audio = false;
    const engine::Status opened = mApp->open(config);
    ASSERT_TRUE(opened.isOk()) << opened.message();
    drawFrames(2);
  }
  ~CreditsWindowTest() override { mApp.reset(); }

  void drawFrames(int n) {
    for (int i = 0; i < n; ++i) mApp->runFrame();
  }
  std::string overflowing() {
    drawFrames(3);
    std::string names;
    for (const auto& o : mApp->painter().overflowingTexts()) {
      if (o) names += " " + o->name() + " \"" + (o->getComponent<engine::Text>() ? o->getComponent<engine::Text>()->text : "") + "\"";
    }
    return names;
  }

  // The lines of the page the painter would draw smaller than their style's size to fit.
  std::string shrunk(const game::CreditScroll& scroll) {
    const engine::Input& input = engine().input();
    const float scale = engine::CanvasLayout(input.screenWidth(), input.screenHeight()).scale();
    std::string lines;
    for (const auto& slot : scroll.slots) {
      const auto& rect = *slot->object().getComponent<engine::RectTransform>();
      const float size = static_cast<float>(slot->fontSize) * scale;
      const engine::TextFit fit = engine::fitText(mApp->gui().fontFor(slot->text, slot->bold), size,
                                                  rect.sizeDelta.x * scale, rect.sizeDelta.y * scale, slot->text, true);
      if (!fit.fits || fit.size < size) lines += " \"" + slot->text + "\"";
    }
    return lines;
  }

  std::unique_ptr<engine::DesktopApp> mApp;
};

TEST_P(CreditsWindowTest, EveryPageFitsAndTheWheelScrolls) {
  board().settingButton->press();
  game::Popup::instance->_sCredit->press();
  drawFrames(1);
  auto* scroll = game::Popup::instance->_sCreditPanel->getComponentInChildren<game::CreditScroll>();
  ASSERT_NE(scroll, nullptr);
  ASSERT_GT(scroll->lastFirstLine(), 0);
  for (int first = 0;; first += scroll->pageLines()) {
    scroll->scrollTo(first);
    EXPECT_EQ(overflowing(), "") << "the page from line " << scroll->firstLine();
    EXPECT_EQ(shrunk(*scroll), "") << "the page from line " << scroll->firstLine();
    if (scroll->firstLine() == scroll->lastFirstLine()) break;
  }

  // Two wheel notches away from the player, in a frame of the window.
  scroll->scrollTo(0);
  engine().input().queueMouseScroll(-2);
  drawFrames(2);
  EXPECT_EQ(scroll->firstLine(), 2 * game::CreditScroll::kLinesPerNotch);
}

INSTANTIATE_TEST_SUITE_P(Windows, CreditsWindowTest,
                         ::testing::Values(Shape{"EnglishPortrait", game::DeviceLanguage::English, 540, 960},
                                           Shape{"KoreanPortrait", game::DeviceLanguage::Korean, 540, 960},
                                           Shape{"EnglishLandscape", game::DeviceLanguage::English, 1280, 720},
                                           Shape{"KoreanLandscape", game::DeviceLanguage::Korean, 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
