// A headless board scene for scenario tests: a fresh engine at 60 frames per second, the player's
// preferences in a temporary folder, and helpers that press keys and step frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "game/board/MetroGame.h"
#include "game/scenes/MetropolisScene.h"
#include "game/scenes/SplashScene.h"
#include "game/services/StartupFindings.h"
#include "tests/support/TempFolder.h"

namespace test {

class BoardSceneFixture : public ::testing::Test {
 protected:
  BoardSceneFixture() {
    engine::Random::shared().seed(12345);
  }

  // Opens the preferences (kept across restarts of the scene) and loads the board scene.
  // The scene reads `findings` as what the start-up found.
  void startScene(game::MetropolisOptions options = {}) {
    options.findings = findings;
    mEngine = std::make_unique<engine::Engine>();
    mPrefs = std::make_shared<engine::Preferences>(mFolder.path());
    ASSERT_TRUE(mPrefs->open().isOk());
    mEngine->setPreferences(mPrefs);
    game::registerMetropolisScene(mEngine->world(), options);
    mEngine->world().loadScene(game::kMetropolisScene);
  }
  // Ends the run like quitting the application, keeping the preferences file.
  void stopScene() {
    if (mPrefs) {
      EXPECT_TRUE(mPrefs->flush().isOk());
    }
    mEngine.reset();
    mPrefs.reset();
  }
  ~BoardSceneFixture() override { stopScene(); }

  // What the start-up found, as the coming scene reads it (nothing: a player not signed in).
  std::shared_ptr<game::StartupFindings> findings = std::make_shared<game::StartupFindings>();

  engine::Engine& engine() { return *mEngine; }
  engine::Input& input() { return mEngine->input(); }
  engine::Preferences& prefs() { return *mPrefs; }
  game::MetroGame& board() { return *game::MetroGame::instance; }
  void frames(int n) { mEngine->runFrames(n); }

  // Taps a key: pressed and released within the coming frame.
  void tapKey(engine::Key key) {
    input().queueKey(key, true);
    input().queueKey(key, false);
    frames(1);
  }
  // Steps frames until the board waits for a move again (at most `limit`).
  void settle(int limit = 120) {
    for (int i = 0; i < limit && board().gameState != game::GameStates::waitingForInput; ++i) frames(1);
  }
  // Puts a known board in place (values given row by row: y = 0 first, x within it).
  void setBoard(const std::array<int, 16>& cells) {
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) board().grid[x][y] = cells[y * 4 + x];
    }
    board().bgrid = {};
    board().showTheGrid();
  }
  int tileCount() const { return game::MetroGame::instance->getCurrentTiles(); }

 private:
  TempFolder mFolder;
  std::shared_ptr<engine::Preferences> mPrefs;
  std::unique_ptr<engine::Engine> mEngine;
};

}  // namespace test
