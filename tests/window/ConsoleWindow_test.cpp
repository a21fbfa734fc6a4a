// The test console in a real window, in English and Korean, portrait and landscape: after "run
// all" every button, the status line and every line of the log fit their boxes, and a landscape
// window sets the buttons and the log side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/gl/CanvasPainter.h"
#include "engine/platform/sdl/DesktopApp.h"
#include "engine/prefs/Preferences.h"
#include "game/scenes/ConsoleScene.h"
#include "game/ui/CreditScroll.h"
#include "game/services/FireBaseHelper.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/TempFolder.h"

namespace {

// One case of the suite. The first four fields set up the window and its texts, while `sideBySide`
// is the expected arrangement and is only compared at the end of the test.
struct Shape {
  const char* name;
  game::DeviceLanguage language;
  int width, height;
  bool sideBySide;
};
// Must stay in the namespace of `Shape`: GoogleTest finds it by argument-dependent lookup and
// would otherwise print the struct's raw bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class ConsoleWindowTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    // Skipping inside SetUp also keeps the test body from running, so the body can use `mApp`
    // without a check.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./scripts/test starts Xvfb)";
    mPrefs = std::make_shared<engine::Preferences>(mFolder.path());
    ASSERT_TRUE(mPrefs->open().isOk());
    mEngine.setPreferences(mPrefs);
    // The helper is not a member of the fixture, so each SetUp points it at this test's own server
    // and folder, before the scene loads.
    game::FireBaseHelper::instance()->setServer(server.server);
    game::FireBaseHelper::instance()->setDataFolder(mFolder.path());
    game::ConsoleOptions options;
    options.edtorLanguage = GetParam().language;
    // The test presses no button: this option starts the run, and the body only waits for
    // `ranAll()`.
    options.runAll = true;
    game::registerConsoleScene(mEngine.world(), options);
    mEngine.world().loadScene(game::kConsoleScene);
    mApp = std::make_unique<engine::DesktopApp>(mEngine);
    engine::DesktopConfig config;
    config.window.width = GetParam().width;
    config.window.height = GetParam().height;
    config.fixedDeltaTime = 1.0 / 60.0;
    config.audio = false;
    const engine::Status opened = mApp->open(config);
    ASSERT_TRUE(opened.isOk()) << opened.message();
  }
  // The app was built on `mEngine`, so it goes first, while the engine and the scripted server
  // still exist.
  ~ConsoleWindowTest() override { mApp.reset(); }

  test::TempFolder mFolder;
  std::shared_ptr<engine::Preferences> mPrefs;
  engine::Engine mEngine;
  test::ScriptedGameServer server;
  std::unique_ptr<engine::DesktopApp> mApp;
};

TEST_P(ConsoleWindowTest, AfterRunAllEveryTextFits) {
  game::TestConsole* console = nullptr;
  // At 1/60 second a frame, 600 frames give the run 10 seconds of game time. `console` stays null
  // until a frame has run and the lookup finds it.
  for (int i = 0; i < 600 && !(console && console->ranAll()); ++i) {
    mApp->runFrame();
    console = mEngine.world().findObjectOfType<game::TestConsole>();
  }
  ASSERT_TRUE(console && console->ranAll());
  EXPECT_EQ(console->unreported(), 0);
  // Lets the painter draw the final log lines before its list of overflowing texts is read.
  for (int i = 0; i < 3; ++i) mApp->runFrame();
  std::string names;
  for (const auto& o : mApp->painter().overflowingTexts()) {
    if (o) names += " " + o->name() + " \"" + (o->getComponent<engine::Text>() ? o->getComponent<engine::Text>()->text : "") + "\"";
  }
  EXPECT_EQ(names, "");
  // Every log line keeps the body's weight, so the time stamps read exactly on a phone; the
  // "asked" lines stand out by their colour.
  std::set<std::vector<float>> colours;
  // Unused slots are skipped, since their colour would count without being seen. The set keeps
  // distinct red, green and blue triples, so two entries prove two visible colours.
  for (const auto& slot : console->logView->slots) {
    if (slot->text.empty()) continue;
    EXPECT_FALSE(slot->bold) << slot->text;
    colours.insert({slot->color.r, slot->color.g, slot->color.b});
  }
  EXPECT_GE(colours.size(), 2u) << "the asked lines look unlike the answers";
  auto* arrangement = mEngine.world().findObjectOfType<game::ConsoleArrangement>();
  ASSERT_NE(arrangement, nullptr);
  EXPECT_EQ(arrangement->sideBySide, GetParam().sideBySide);
}

// The last argument turns each shape's `name` into the test's suffix, so names must be unique and
// hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Windows, ConsoleWindowTest,
                         ::testing::Values(Shape{"EnglishPortrait", game::DeviceLanguage::English, 540, 960, false},
                                           Shape{"KoreanPortrait", game::DeviceLanguage::Korean, 540, 960, false},
                                           Shape{"EnglishLandscape", game::DeviceLanguage::English, 1280, 720, true},
                                           Shape{"KoreanLandscape", game::DeviceLanguage::Korean, 1280, 720, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
