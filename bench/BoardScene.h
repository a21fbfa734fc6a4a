// The board scene headless, as the benchmarks measure it: a fresh engine, the player's
// preferences in a temporary folder that goes with the scene, a fixed random seed, two frames run.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "game/board/MetroGame.h"
#include "game/scenes/MetropolisScene.h"
#include "game/scenes/SplashScene.h"
#include "common/TempFolder.h"

namespace bench {

struct BoardScene {
  dt::TempFolder folder{"dancetiles-bench"};
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<engine::Preferences> prefs;

  BoardScene() {
    engine::setLogThreshold(engine::LogLevel::Error);
    engine = std::make_unique<engine::Engine>();
    prefs = std::make_shared<engine::Preferences>(folder.path());
    (void)prefs->open();
    engine->setPreferences(prefs);
    engine::Random::shared().seed(7);
    game::registerMetropolisScene(engine->world());  // nothing found: a player not signed in
    engine->world().loadScene(game::kMetropolisScene);
    engine->runFrames(2);
  }
  ~BoardScene() {
    (void)prefs->flush();
    engine.reset();
    prefs.reset();
  }
  BoardScene(const BoardScene&) = delete;
  BoardScene& operator=(const BoardScene&) = delete;

  game::MetroGame& board() { return *game::MetroGame::instance; }
};

}  // namespace bench
