// The credits panel in a real window: every page of it, from the top through the last licence
// text, draws each line in its slot without shrinking it past the painter's limit, in English and
// Korean, portrait and landscape; and the mouse wheel scrolls it in the window's frames.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/gl/CanvasPainter.h"
#include "engine/platform/gl/GuiLayer.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "game/board/MetroGame.h"
#include "game/ui/CreditScroll.h"
#include "game/ui/Popup.h"
#include "tests/window/BoardWindowFixture.h"

namespace {

class CreditsWindowTest : public test::BoardWindowFixture {
 protected:
  std::string overflowing() { return BoardWindowFixture::overflowing(3); }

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
                         test::everyWindowShape(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
