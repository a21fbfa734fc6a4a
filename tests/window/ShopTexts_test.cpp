// Every text of the shop's pages and of the questions its offers ask fits its box, in English and
// Korean, in a phone-shaped and in a wide window (the painter shrinks a long text to half its size
// before it gives up and reports it).
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/platform/gl/CanvasPainter.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "game/board/MetroGame.h"
#include "game/shops/LCShop.h"
#include "game/shops/ShopElement.h"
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

class ShopTextsTest : public test::BoardSceneFixture, public ::testing::WithParamInterface<Shape> {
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
  ~ShopTextsTest() override { mApp.reset(); }

  void drawFrames(int n) {
    for (int i = 0; i < n; ++i) mApp->runFrame();
  }
  // Draws until the fonts the texts need are built, then names the texts that do not fit.
  std::string overflowing() {
    drawFrames(4);
    std::string names;
    for (const auto& o : mApp->painter().overflowingTexts()) {
      if (o) names += " " + o->name() + (o->transform().parent() ? " in " + o->transform().parent()->name() : "");
    }
    return names;
  }

  std::unique_ptr<engine::DesktopApp> mApp;
};

TEST_P(ShopTextsTest, EveryPageAndQuestionFits) {
  board().shopButton->press();
  game::LCShop& shop = *board().GetShopComponent();
  EXPECT_EQ(overflowing(), "") << "coin page";
  shop._tabItemShop->press();
  EXPECT_EQ(overflowing(), "") << "item page";
  for (auto* offer : shop.itemnShopPanel->getComponentsInChildren<game::ShopElement>()) {
    offer->purchaseButton->press();
    EXPECT_EQ(overflowing(), "") << "the question of an offer";
    game::Popup::instance->_nCancel->press();
  }
  shop._tabCostumShop->press();
  EXPECT_EQ(overflowing(), "") << "costume page";
  shop.costums[8]->buyButton->press();
  EXPECT_EQ(overflowing(), "") << "short of points";
  game::Popup::instance->_nConfirm->press();
}

TEST_P(ShopTextsTest, CountsAndBalancesAtTheLargestValueFit) {
  game::UserData& record = board().userData;
  record.celebrity = INT_MAX;
  record.dancePoint = INT_MAX;
  record.deleteBlockItemCount = INT_MAX;
  record.deleteGroupItemCount = INT_MAX;
  record.changeBlockItemCount = INT_MAX;
  board().UpdateCoins();
  board().UpdateItemCountText();
  EXPECT_EQ(overflowing(), "") << "the board's counters";
  board().shopButton->press();
  EXPECT_EQ(board().GetShopComponent()->celebrity->text, "2,147,483,647");
  EXPECT_EQ(overflowing(), "") << "the shop's header";
}

INSTANTIATE_TEST_SUITE_P(Windows, ShopTextsTest,
                         ::testing::Values(Shape{"EnglishPortrait", game::DeviceLanguage::English, 540, 960},
                                           Shape{"KoreanPortrait", game::DeviceLanguage::Korean, 540, 960},
                                           Shape{"EnglishLandscape", game::DeviceLanguage::English, 1280, 720},
                                           Shape{"KoreanLandscape", game::DeviceLanguage::Korean, 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
