// A headless stand-alone board for scenario tests: a fresh engine at 60 frames per second, the
// preferences in a temporary folder, and an overlay pass recorded after every frame, as a window
// would paint it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/ui/ImmediateGui.h"
#include "game/board/Game.h"
#include "game/scenes/StandaloneScene.h"
#include "tests/support/BoardSceneFixture.h"

namespace test {

class StandaloneFixture : public ::testing::Test {
 protected:
  StandaloneFixture() { engine::Random::shared().seed(777); }
  ~StandaloneFixture() override {
    mEngine.reset();
    mPrefs.reset();
  }

  // Opens the preferences (with `hiscore` stored first when given) and loads the scene; the
  // first frame starts the board and places its two tiles.
  void startScene(int hiscore = -1) {
    mEngine = std::make_unique<engine::Engine>();
    mPrefs = std::make_shared<engine::Preferences>(mFolder.path());
    ASSERT_TRUE(mPrefs->open().isOk());
    if (hiscore >= 0) mPrefs->setInt("hiscore", hiscore);
    mEngine->setPreferences(mPrefs);
    mEngine->setRenderer(&mRenderer);
    game::registerStandaloneScene(mEngine->world());
    mEngine->world().loadScene(game::kStandaloneScene);
    frames(1);
  }

  engine::Engine& engine() { return *mEngine; }
  engine::Input& input() { return mEngine->input(); }
  engine::Preferences& prefs() { return *mPrefs; }
  engine::RecordingGui& gui() { return mRenderer.gui(); }
  game::Game& board() { return *mEngine->world().findObjectOfType<game::Game>(); }
  void frames(int n) { mEngine->runFrames(n); }

  // Steps frames until the board waits for a move again (at most `limit`).
  void settle(int limit = 120) {
    for (int i = 0; i < limit && board().gameState != game::Game::GameStates::waitingForInput; ++i) frames(1);
  }
  // Puts a known board in place (values row by row: y = 0 first, x within it) with its tiles.
  void setBoard(const std::array<int, 16>& cells) {
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) board().grid[x][y] = cells[y * 4 + x];
    }
    board().showTheGrid();
  }
  // Clicks the overlay element at `rect` in the next pass and runs that frame.
  void click(engine::CanvasRect rect) {
    mRenderer.gui().clickAt(rect);
    frames(1);
  }

 private:
  engine::LogCapture mQuiet;  // the board's progress lines stay out of the test output
  TempFolder mFolder;
  std::shared_ptr<engine::Preferences> mPrefs;
  std::unique_ptr<engine::Engine> mEngine;
  engine::platform::HeadlessRenderer mRenderer;
};

}  // namespace test
