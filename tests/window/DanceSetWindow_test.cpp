// The dance set panel in a real window, in both languages: it opens on each page, its tabs and
// adopt buttons answer clicks that come through SDL's event queue, and no text is missing or
// too large for its box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gl/CanvasPainter.h"
#include "engine/platform/gl/Screenshot.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/platform/sdl/SdlEventQueue.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Controls.h"
#include "game/shops/DanceSetCardItem.h"
#include "game/shops/LCDanceSet.h"
#include "game/shops/RemixListItem.h"
#include "game/scenes/OpenPanel.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/TouchBlock.h"
#include "tests/support/BoardSceneFixture.h"

namespace {

struct Shape {
  int width, height;
};

class DanceSetWindowTest : public test::BoardSceneFixture, public ::testing::WithParamInterface<game::DeviceLanguage> {
 protected:
  // A skip must come from SetUp: one inside a helper leaves only the helper, and the test would
  // go on without a window.
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./scripts/test starts Xvfb)";
  }
  void open(Shape shape, int dancePoint, int currentDance) {
    game::TouchBlock::showRefCount = 0;
    game::MetropolisOptions options;
    options.edtorLanguage = GetParam();
    startScene(options);
    game::UserData record;
    record.dancePoint = dancePoint;
    record.currentDance = currentDance;
    record.makeChecksum();
    prefs().setString("UserData", record.toJson());
    mApp = std::make_unique<engine::DesktopApp>(engine());
    engine::DesktopConfig config;
    config.window.width = shape.width;
    config.window.height = shape.height;
    config.fixedDeltaTime = 1.0 / 60.0;
    config.audio = false;  // the panel's pictures and texts are what these tests look at
    const engine::Status opened = mApp->open(config);
    ASSERT_TRUE(opened.isOk()) << opened.message();
    mShape = shape;
    draw(3);
  }
  ~DanceSetWindowTest() override { mApp.reset(); }

  void draw(int n) {
    for (int i = 0; i < n; ++i) mApp->runFrame();
  }
  game::LCDanceSet& panel() { return *board().danceSet->getComponent<game::LCDanceSet>(); }

  // Where a control is on the screen, placed through its parents as the painter places it.
  engine::ScreenRect screenRect(engine::Object& o) {
    const engine::CanvasLayout layout(mShape.width, mShape.height);
    std::vector<engine::Object*> chain;
    for (engine::Object* p = &o; p && p->getComponent<engine::RectTransform>(); p = p->transform().parent()) chain.push_back(p);
    engine::ScreenRect r = layout.screen();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = layout.place(*(*it)->getComponent<engine::RectTransform>(), r);
    return r;
  }
  // A left click in the middle of `o`, pressed in one frame and released in the next.
  void click(engine::Object& o) {
    const engine::ScreenRect r = screenRect(o);
    for (bool down : {true, false}) {
      ASSERT_TRUE(engine::pushLeftMouseButton(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2), down));
      draw(1);
    }
    draw(1);
  }
  // The texts of the open panel that show the missing-text message, by object name.
  std::vector<std::string> missingTexts() {
    std::vector<std::string> names;
    const std::string marker = "Localized text not found";
    for (engine::Text* t : board().danceSet->getComponentsInChildren<engine::Text>()) {
      if (t->text.find(marker) != std::string::npos) names.push_back(t->object().name());
    }
    return names;
  }
  std::vector<std::string> overflowing() {
    std::vector<std::string> names;
    for (const auto& o : mApp->painter().overflowingTexts()) {
      if (o) names.push_back(o->name() + ": " + o->getComponent<engine::Text>()->text);
    }
    return names;
  }

  std::unique_ptr<engine::DesktopApp> mApp;
  Shape mShape{};
};

TEST_P(DanceSetWindowTest, EveryPageOpensWithAllItsTextsInPlace) {
  for (Shape shape : {Shape{540, 960}, Shape{1280, 720}}) {
    open(shape, 9500, 1);
    const struct {
      const char* opener;
      int page;
    } pages[] = {{"danceset", 0}, {"danceset:stages", 1}, {"danceset:remixes", 2}};
    for (const auto& p : pages) {
      ASSERT_TRUE(game::findPanelOpener(p.opener)->open(board())) << p.opener;
      draw(3);  // the Hangul glyphs join the atlas in the frame after they are first asked for
      EXPECT_TRUE(board().danceSet->activeSelf()) << p.opener;
      EXPECT_EQ(panel().page(), p.page) << p.opener;
      EXPECT_EQ(missingTexts(), std::vector<std::string>{}) << p.opener;
      EXPECT_EQ(overflowing(), std::vector<std::string>{}) << p.opener << " at " << shape.width << "x" << shape.height;
      panel().CloseDanceShop();
      draw(1);
    }
    mApp.reset();
    stopScene();
  }
}

TEST_P(DanceSetWindowTest, TabsAndTheAdoptButtonAnswerClicks) {
  open({540, 960}, 9500, 1);
  click(board().danceSetButton->object());
  ASSERT_TRUE(board().danceSet->activeSelf());
  EXPECT_EQ(panel().page(), 0);
  click(panel()._tabStage->object());
  EXPECT_EQ(panel().page(), 1);
  EXPECT_TRUE(panel().stagePanel->activeSelf());
  EXPECT_FALSE(panel().dancePanel->activeSelf());
  click(panel()._tabDance->object());
  EXPECT_EQ(panel().page(), 0);

  game::DanceSetCardItem* hipHop = nullptr;
  for (auto& c : panel().items) {
    if (c->danceSetId == 0) hipHop = c.get();
  }
  ASSERT_NE(hipHop, nullptr);
  ASSERT_TRUE(hipHop->adoptButton->object().activeInHierarchy());
  click(hipHop->adoptButton->object());
  EXPECT_EQ(board().userData.currentDance, 0);
  EXPECT_TRUE(hipHop->adoptedText->activeInHierarchy());
  EXPECT_EQ(board().tileGrid[0][0]->name(), "Tile0");

  click(panel().returnButton->object());
  EXPECT_FALSE(board().danceSet->activeSelf());
}

TEST_P(DanceSetWindowTest, TheDoublingTagIsDrawnInItsColourNotAsCharacters) {
  open({540, 960}, 0, 0);
  mApp->keepFrames(true);
  // The game-over panel's dance points with the tag, alone on the screen's dark background.
  engine::Text& points = *board().dancePoint;
  board().gameOverPanel->setActive(true);
  board().tryAgrainButton->object().setActive(false);
  board().continueButton->object().setActive(false);
  auto countIn = [&](const std::string& text, bool (*match)(const std::uint8_t*)) {
    points.text = text;
    draw(2);
    const engine::ScreenRect r = screenRect(points.object());
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) n += match(mApp->lastFrame().at(x, y)) ? 1 : 0;
    }
    return n;
  };
  auto rust = [](const std::uint8_t* p) { return p[0] > 120 && p[1] < 70 && p[2] < 50; };
  auto ink = [](const std::uint8_t* p) { return p[0] > 150 && p[1] > 60 && p[2] > 100; };  // the counter's pink
  const int plainInk = countIn("8,192", ink);
  const int tagged = countIn("8,192<color=#AA2200>x2</color>", rust);
  const int untaggedRust = countIn("8,192", rust);
  const int raw = countIn("8,192<color=#AA2200>x2</color>", ink);
  EXPECT_GT(tagged, 40) << "the x2 in its rust colour";
  EXPECT_LT(untaggedRust, 5);
  // The tag's characters are not drawn: the counter's own colour covers about as much as "8,192".
  EXPECT_LT(raw, plainInk * 3 / 2);
  EXPECT_GT(raw, plainInk / 2);
}

// The mounted card's rings pulse with the music; however loud it is, they stay on their card.
TEST_P(DanceSetWindowTest, TheMountedRemixsRingsStayOnTheirCardAtAnyLevel) {
  for (Shape shape : {Shape{540, 960}, Shape{1280, 720}}) {
    open(shape, 0, 0);
    ASSERT_TRUE(game::findPanelOpener("danceset:remixes")->open(board()));
    draw(3);
    game::RemixListItem* mounted = nullptr;
    for (auto& c : panel().remixItems) {
      if (c->_key == board().userData.currentRemix) mounted = c.get();
    }
    ASSERT_NE(mounted, nullptr);
    const engine::ScreenRect card = screenRect(mounted->object());
    for (float level : {0.0f, 1.0f, 4.0f, 25.0f, 1000.0f}) {
      mounted->onSpectrum({level, level});  // placed at once: no frame may bring the music's own level
      for (engine::Object* ring : {&mounted->rt_in->object(), &mounted->rt_out->object()}) {
        // Grown about its pivot, as the painter draws it.
        engine::ScreenRect r = screenRect(*ring);
        const engine::Vec3 k = ring->transform().localScale();
        const auto& rt = *ring->getComponent<engine::RectTransform>();
        const float px = r.x + r.w * rt.pivot.x, py = r.y + r.h * (1 - rt.pivot.y);
        r = {px - (px - r.x) * k.x, py - (py - r.y) * k.y, r.w * k.x, r.h * k.y};
        EXPECT_GE(r.x, card.x) << ring->name() << " at level " << level << ", " << shape.width << "x" << shape.height;
        EXPECT_GE(r.y, card.y) << ring->name() << " at level " << level;
        EXPECT_LE(r.x + r.w, card.x + card.w) << ring->name() << " at level " << level;
        EXPECT_LE(r.y + r.h, card.y + card.h) << ring->name() << " at level " << level;
      }
    }
    EXPECT_GT(mounted->rt_in->transform().localScale().x, 1.3f) << "loud music still shows";
    mApp.reset();
    stopScene();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, DanceSetWindowTest,
                         ::testing::Values(game::DeviceLanguage::English, game::DeviceLanguage::Korean),
                         [](const auto& info) { return std::string(game::toString(info.param)); });

}  // namespace
