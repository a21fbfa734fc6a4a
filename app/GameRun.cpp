#include "app/GameRun.h"

#include <algorithm>
#include "app/DesktopSession.h"

#include <cstdio>
#include <memory>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AudioDevice.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/Resources.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Window.h"
#include "game/board/Game.h"
#include "game/board/MetroGame.h"
#include "game/scenes/MetropolisScene.h"
#include "game/scenes/OpenPanel.h"
#include "game/scenes/StandaloneScene.h"

namespace app {
namespace {

// Plays the board like a player would: a random arrow whenever the board waits for a move, and
// "try again" once a game is over.
class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(unsigned seed) : mRandom(seed) {}

  void beforeFrame(engine::Engine& engine, game::MetroGame& board) {
    if (board.gameOverPanel && board.gameOverPanel->activeSelf()) {
      if (board.tryAgrainButton) board.tryAgrainButton->press();
      return;
    }
    if (board.gameState != game::GameStates::waitingForInput || board.isPause || board.isExit) return;
    static constexpr engine::Key kArrows[] = {engine::Key::UpArrow, engine::Key::RightArrow, engine::Key::DownArrow,
                                              engine::Key::LeftArrow};
    const engine::Key key = kArrows[std::uniform_int_distribution<int>(0, 3)(mRandom)];
    // Pressed and released within one frame: the board takes arrows on release.
    engine.input().queueKey(key, true);
    engine.input().queueKey(key, false);
  }

 private:
  std::mt19937 mRandom;
};

}  // namespace

int runGame(const Options& options) {
  // Without its assets the game would open on an empty stage; a broken installation says where
  // it looked instead.
  if (auto assets = engine::checkAssetsFolder(); !assets) {
    std::fprintf(stderr, "dancetiles: %s\n", assets.message().c_str());
    return 1;
  }
  engine::DataFolder dataFolder;
  if (options.dataDir) dataFolder.setOverride(*options.dataDir);
  auto folder = dataFolder.create();
  if (!folder) {
    std::fprintf(stderr, "dancetiles: %s\n", folder.message().c_str());
    return 1;
  }

  engine::Engine engine;
  auto prefs = std::make_shared<engine::Preferences>(*folder);
  if (auto status = prefs->open(); !status) engine::logError(status.message());
  engine.setPreferences(prefs);
  engine::Random::shared().seed(std::random_device{}());

  std::unique_ptr<DesktopSession> window;
  if (!options.headless && !options.printRecord) {
    window = std::make_unique<DesktopSession>(engine, options, *folder);
    if (!window->available()) {
      engine::logInfo("the window is not available in this build; running headless");
      window.reset();
    } else if (!window->open()) {
      return 1;
    }
  }
  // Without a window there is no sound device either: the music follows game time.
  std::unique_ptr<engine::AudioDevice> silence;
  if (!window) {
    silence = engine::createHeadlessAudioDevice();
    if (auto status = engine.mixer().attach(*silence); !status) engine::logError(status.message());
  }

  // The desktop stands for the development environment: its language setting comes from the
  // command line or the system locale.
  game::MetropolisOptions scene;
  scene.edtorLanguage = options.language.value_or(game::languageFromEnvironment());
  engine.platform().systemLanguage = std::string(game::toString(scene.edtorLanguage));
  game::registerMetropolisScene(engine.world(), scene);
  game::registerStandaloneScene(engine.world());
  engine.world().loadScene(options.scene);
  // Without a window the overlays still run their pass every frame (their buttons and the
  // game-over banner change the game), recorded instead of drawn.
  std::unique_ptr<engine::platform::Window> headlessWindow;
  std::unique_ptr<engine::platform::Renderer> headlessRenderer;
  if (!window) {
    headlessWindow = engine::platform::createHeadlessWindow();
    headlessRenderer = engine::platform::createHeadlessRenderer();
    engine.setWindow(headlessWindow.get());
    engine.setRenderer(headlessRenderer.get());
  }

  if (options.printRecord) {
    engine.world().startPending();
    game::MetroGame* board = game::MetroGame::instance.get();
    if (!board) return 1;
    std::fputs((board->userData.toJson() + "\n").c_str(), stdout);
    std::fflush(stdout);
    return 0;
  }

  game::MetroGame* board = game::MetroGame::instance.get();
  if (board && options.playSeed) {
    board->onDeviceSave = [](const game::UserData& record) {
      std::printf("turn %d %d\n", record.day, record.move);
      std::fflush(stdout);
    };
  }
  std::unique_ptr<ScriptedPlayer> player;
  if (options.playSeed) player = std::make_unique<ScriptedPlayer>(*options.playSeed);

  // The window runs until it is closed; a headless run stops after ten seconds of game time.
  long long frames = options.frames < 0 ? (window ? 0 : 600) : options.frames;
  if (options.screenshot && options.frames < 0) frames = 60;
  if (options.benchFrames) frames = *options.benchFrames;
  for (long long i = 0; frames == 0 || i < frames; ++i) {
    if (player && game::MetroGame::instance) player->beforeFrame(engine, *game::MetroGame::instance);
    if (window) {
      window->runFrame(i, frames);
      if (window->closeRequested()) break;  // closing the window quits without the exit question
    } else {
      engine.runFrame();
    }
    if (i == 0 && options.open && game::MetroGame::instance) {
      if (!game::findPanelOpener(*options.open)->open(*game::MetroGame::instance)) {
        engine::logError("--open " + *options.open + ": the panel's buttons are not in this scene");
      }
    }
    if (i == 0 && options.autoplayDepth && game::MetroGame::instance) {
      // The scene's start switches its solver off; the demonstration turns it on afterwards.
      game::MetroGame::instance->solver = true;
      game::MetroGame::instance->sliderDepth = static_cast<float>(*options.autoplayDepth);
    }
    if (i == 0 && options.autoplayDepth) {
      if (auto* board = engine.world().findObjectOfType<game::Game>()) {
        // As if the player opened the solver panel, set the depth and pressed "Start KI".
        board->solver1 = true;
        board->solver = true;
        board->sliderDepth = std::min(static_cast<float>(*options.autoplayDepth), game::Game::kMaxSliderDepth);
      }
    }
    if (engine.platform().quitRequested()) break;
  }
  if (window) window->report();
  if (auto status = prefs->flush(); !status) {
    engine::logError("the last save did not reach the disk: " + status.message());
    return 1;
  }
  return 0;
}

}  // namespace app
