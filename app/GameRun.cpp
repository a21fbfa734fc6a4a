#include "app/GameRun.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/DesktopSession.h"
#include "app/EmbeddedServer.h"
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
#include "game/scenes/ConsoleScene.h"
#include "game/scenes/MetropolisScene.h"
#include "game/scenes/OpenPanel.h"
#include "game/scenes/StandaloneScene.h"
#include "game/scenes/StartupScene.h"
#include "game/services/FakeAdNetwork.h"
#include "game/services/FireBaseHelper.h"
#include "engine/ui/Controls.h"
#include "game/scenes/SplashScene.h"
#include "game/services/sdk/GameServer.h"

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

// Prints the record the board started with, then holds the board so nothing changes it.
class RecordPrinter : public engine::Behaviour {
 public:
  bool* printed = nullptr;
  void start() override {
    game::MetroGame* board = game::MetroGame::instance.get();
    if (!board) return;
    std::fputs((board->userData.toJson() + "\n").c_str(), stdout);
    std::fflush(stdout);
    board->setEnabled(false);
    *printed = true;
  }
};

// One game per data folder: a second one would write the same record and account file. The lock
// goes with the process, also when it is killed.
bool lockDataFolder(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "game.lock";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "dancetiles: cannot open %s\n", file.c_str());
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    std::fprintf(stderr, "dancetiles: another game is running on the data folder %s\n", folder.c_str());
    ::close(fd);
    return false;
  }
  return true;  // held until the process ends
}

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "desktop";
  return name;
}

double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// How long a run that ends by itself waits for the start-up to reach the board (every stage's
// own retries and time-outs fit well inside it).
constexpr int kStartupLimitSeconds = 120;

// Says where the start-up stood: its stage, its status line and the last notice it showed.
void reportStartupStop(engine::Engine& engine, const std::string& what) {
  std::string where = "the start-up " + what;
  if (auto* splash = engine.world().findObjectOfType<game::SplashScene>()) {
    where += "; it stopped at stage " + std::to_string(splash->stage());
    if (splash->statusText && !splash->statusText->text.empty()) where += " (\"" + splash->statusText->text + "\")";
  }
  if (!game::SplashScene::lastNotice.empty()) where += "; last notice: " + game::SplashScene::lastNotice;
  std::fprintf(stderr, "dancetiles: %s\n", where.c_str());
}

// Whether a panel opened `framesSinceOpen` frames ago has finished opening: at least half a
// second, no tween moving anything, the camera at rest.
bool openingEnded(engine::Engine& engine, long long framesSinceOpen) {
  if (framesSinceOpen < 30) return false;
  if (framesSinceOpen > 600) return true;  // something animates for ever: take the picture anyway
  const game::MetroGame* board = game::MetroGame::instance.get();
  return engine.tweens().activeCount() == 0 && !(board && board->isRoutineRunning("MoveCameraAngle"));
}


// One run of the game: each of its modes (a window or headless, printing the record, the frame
// loop with its screenshots, scripted player and measurements) is a step of its own over the
// state they share. The members are declared in the order they are made, so they end in the
// reverse order: the online connections close after the window and the preferences, before the
// engine.
class GameRun {
 public:
  explicit GameRun(const Options& options) : options(options) {}

  int run() {
    // Without its assets the game would open on an empty stage; a broken installation says where
    // it looked instead.
    if (auto assets = engine::checkAssetsFolder(); !assets) {
      std::fprintf(stderr, "dancetiles: %s\n", assets.message().c_str());
      return 1;
    }
    if (options.dataDir) dataFolder.setOverride(*options.dataDir);
    auto created = dataFolder.create();
    if (!created) {
      std::fprintf(stderr, "dancetiles: %s\n", created.message().c_str());
      return 1;
    }
    folder = *created;
    if (!lockDataFolder(folder)) return 1;
    launched = std::chrono::steady_clock::now();

    engine = std::make_unique<engine::Engine>();
    engine->platform().deviceName = hostName();
    startOnline();
    prefs = std::make_shared<engine::Preferences>(folder);
    if (auto status = prefs->open(); !status) engine::logError(status.message());
    engine->setPreferences(prefs);
    engine::Random::shared().seed(std::random_device{}());
    if (!openWindow()) return 1;
    startScenes();
    if (options.printRecord) return printRecord();
    if (auto code = playFrames()) return *code;
    return finish();
  }

 private:
  // The game's server: the one --server names, or our own in-process.
  void startOnline() {
    engine::net::CurlOptions curl;
    if (options.serverCa) curl.caFile = *options.serverCa;
    transport = std::make_shared<engine::net::CurlTransport>(curl);
    if (options.server) {
      auto url = engine::net::parseServerUrl(*options.server);
      server = std::make_shared<game::GameServer>(transport, url->origin(), url->origin());
    } else if (options.scene == "metropolis" || options.scene == "console") {
      embedded = std::make_unique<EmbeddedServer>(folder);
      if (embedded->start(game::SplashScene::version)) {
        server = std::make_shared<game::GameServer>(transport, embedded->origin(), "embedded");
      }
    }
    if (server) server->dataFolder = folder;
  }

  // The desktop window, unless the run is headless; without a window there is no sound device
  // either: the music follows game time.
  bool openWindow() {
    if (!options.headless && !options.printRecord) {
      window = std::make_unique<DesktopSession>(*engine, options, folder);
      if (!window->available()) {
        engine::logInfo("the window is not available in this build; running headless");
        window.reset();
      } else if (!window->open()) {
        return false;
      }
    }
    if (!window) {
      silence = engine::createHeadlessAudioDevice();
      if (auto status = engine->mixer().attach(*silence); !status) engine::logError(status.message());
    }
    return true;
  }

  void startScenes() {
    // The desktop stands for the development environment: its language setting comes from the
    // command line or the system locale.
    scene.edtorLanguage = options.language.value_or(game::languageFromEnvironment());
    engine->platform().systemLanguage = std::string(game::toString(scene.edtorLanguage));
    game::registerMetropolisScene(engine->world(), scene);
    game::registerStandaloneScene(engine->world(), scene.edtorLanguage);
    if (options.updatePage) game::SplashScene::storeWebPage = *options.updatePage;
    if (options.fakeAds) game::installFakeAds(*options.fakeAds, game::MetroGame::holdStillUnderFullScreenAds());
    game::ConsoleOptions consoleOptions;
    consoleOptions.edtorLanguage = scene.edtorLanguage;
    consoleOptions.quitWhenDone = !window;
    consoleOptions.runAll = options.screenshot.has_value();
    game::registerConsoleScene(engine->world(), consoleOptions);
    game::FireBaseHelper* cloud = game::FireBaseHelper::instance();
    cloud->setServer(server);
    cloud->setDataFolder(folder);
    // Every start of the board goes through the start-up scene: sign-in, clock, cloud copy.
    startup = options.scene == "metropolis";
    if (startup) {
      game::StartupOptions start;
      start.edtorLanguage = scene.edtorLanguage;
      start.confirmNoticesAtOnce = !window;
      start.findings = scene.findings;  // what the start-up finds, the board reads
      game::registerStartupScene(engine->world(), start);
      engine->world().loadScene(game::kStartupScene);
    } else {
      engine->world().loadScene(options.scene);
    }
    // Without a window the overlays still run their pass every frame (their buttons and the
    // game-over banner change the game), recorded instead of drawn.
    if (!window) {
      headlessWindow = engine::platform::createHeadlessWindow();
      headlessRenderer = engine::platform::createHeadlessRenderer();
      engine->setWindow(headlessWindow.get());
      engine->setRenderer(headlessRenderer.get());
    }
    // The console's calls wait on the network in real time: its headless run is paced too.
    console = options.scene == game::kConsoleScene;
    nextPacedFrame = std::chrono::steady_clock::now();
  }

  void pace() {
    if (window || !(options.realtime || console)) return;
    nextPacedFrame += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(nextPacedFrame);
  }

  std::optional<int> quitCode() {
    if (!engine->platform().quitRequested()) return std::nullopt;
    return engine->platform().exitCode();
  }

  // --print-record: the start-up runs first, so the record printed is the one the board chose
  // with the cloud copy: printed when the board has started, before its first turn changes
  // anything.
  int printRecord() {
    bool printed = false;
    engine->world().registerScene(game::kMetropolisScene, [&printed, scene = scene](engine::World& world) {
      game::buildMetropolisScene(world, scene);
      // Made last, so it starts after the board has loaded its record and before any update.
      world.createObject("RecordPrinter").addComponent<RecordPrinter>().printed = &printed;
    });
    if (!startup) {
      engine->world().loadScene(game::kMetropolisScene);
    }
    while (!printed) {
      engine->runFrame();
      if (auto code = quitCode()) return *code;
      pace();
    }
    return 0;
  }

  // Once the board is first shown: the log line with the time since launch, and the scripted
  // player's turn lines.
  void boardShown(game::MetroGame& board) {
    boardSeen = true;
    engine::logInfo("board scene shown " +
                    std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - launched).count()) +
                    " ms after launch");
    if (options.playSeed) {
      board.recordSlot().onDeviceSave = [](const game::UserData& record) {
        std::printf("turn %d %d\n", record.day, record.move);
        std::fflush(stdout);
      };
    }
  }

  // --bench-online-saves: an online save every second, its acknowledgement timed.
  void benchSave(game::MetroGame& board) {
    const auto asked = std::chrono::steady_clock::now();
    ++savesInFlight;
    board.SaveData(true, [this, asked](bool ok) {
      --savesInFlight;
      if (ok) saveAcks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
    });
  }

  // What a run asks of the board once it has started: the --open panel, as if the player
  // pressed its button, and the solver of --autoplay.
  void afterFrame(long long i, bool startupShot) {
    if (!panelOpened && !startupShot && options.open && game::MetroGame::instance && game::MetroGame::instance->hasUserData) {
      // Once the board has started, as if the player pressed the panel's button.
      panelOpened = true;
      openedAt = std::max(0LL, i);  // the board may have come in this very frame
      if (!game::findPanelOpener(*options.open)->open(*game::MetroGame::instance)) {
        engine::logError("--open " + *options.open + ": the panel's buttons are not in this scene");
      }
    }
    if (!autoplaySet && options.autoplayDepth && game::MetroGame::instance && game::MetroGame::instance->hasUserData) {
      // The scene's start switches its solver off; the demonstration turns it on afterwards.
      autoplaySet = true;
      game::MetroGame::instance->solver = true;
      game::MetroGame::instance->sliderDepth = static_cast<float>(*options.autoplayDepth);
    }
    if (i == 0 && options.autoplayDepth) {
      if (auto* standalone = engine->world().findObjectOfType<game::Game>()) {
        // As if the player opened the solver panel, set the depth and pressed its start button.
        standalone->solver1 = true;
        standalone->solver = true;
        standalone->sliderDepth = std::min(static_cast<float>(*options.autoplayDepth), game::Game::kMaxSliderDepth);
      }
    }
  }

  // The frame loop: until the window closes, the game quits or the run's frames are done.
  // Returns an exit code when the run ends early.
  std::optional<int> playFrames() {
    if (options.playSeed) player = std::make_unique<ScriptedPlayer>(*options.playSeed);
    // The window runs until it is closed; a headless run stops after ten seconds of game time.
    // Frames count from the board's first frame: the start-up waits for the network in wall time,
    // and unpaced frames would use up the count before the board was ever shown.
    long long frames = options.frames < 0 ? (window ? 0 : 600) : options.frames;
    // A screenshot of an opened panel is taken once its opening has ended; of the board, after a
    // second of it.
    const bool shootOpenedPanel = options.screenshot && options.open && options.frames < 0 && !options.benchFrames;
    if (options.screenshot && options.frames < 0) frames = shootOpenedPanel ? 0 : 60;
    // The headless console ends itself once every call reported (or timed out).
    if (console && !window && options.frames < 0) frames = 0;
    if (options.benchFrames) frames = *options.benchFrames;
    // A run that must end by itself gives up on a start-up that never reaches the board.
    const bool boundedStartup = startup && (!window || frames > 0 || shootOpenedPanel);
    const auto startupBegan = std::chrono::steady_clock::now();
    bool shotTaken = false;
    int startupFrames = 0;
    for (long long i = 0; frames == 0 || i < frames; ++i) {
      game::MetroGame* board = game::MetroGame::instance.get();
      if (startup && !board && boundedStartup &&
          std::chrono::steady_clock::now() - startupBegan > std::chrono::seconds(kStartupLimitSeconds)) {
        reportStartupStop(*engine, "did not reach the board within " + std::to_string(kStartupLimitSeconds) + " s");
        return 1;
      }
      if (board && !boardSeen) boardShown(*board);
      // The start-up's frames do not count.
      if (startup && !boardSeen) i = -1;
      if (player && board) player->beforeFrame(*engine, *board);
      if (options.benchOnlineSaves && board && board->hasUserData && i > 0 && i % 60 == 0) benchSave(*board);
      const bool shootNow = shootOpenedPanel && openedAt >= 0 && !shotTaken && openingEnded(*engine, i - openedAt);
      if (shootNow && window) window->screenshotNextFrame();
      if (window) {
        window->runFrame(i, frames);
        if (window->closeRequested()) break;  // closing the window quits without the exit question
      } else {
        engine->runFrame();
        pace();
      }
      if (shootNow) {
        shotTaken = true;
        break;
      }
      // The start-up screen is pictured at its 30th frame, before the board can take over.
      const bool startupShot = options.open == std::string(kStartupPanel);
      if (startupShot && ++startupFrames >= 30) {
        if (window) {
          window->runFrame(0, 1);  // the frame of the picture
        } else {
          engine->runFrame();
        }
        startupShown = true;
        break;
      }
      afterFrame(i, startupShot);
      if (engine->platform().quitRequested()) break;
    }
    if (startup && !boardSeen && !startupShown) {
      // Ended (or closed) before the board was ever shown.
      reportStartupStop(*engine, "ended before the board");
      if (auto code = quitCode(); code && *code != 0) return *code;
      if (!window) return 1;
    }
    return std::nullopt;
  }

  // --print-texts: what the interface shows, one text a line.
  void printTexts() {
    std::vector<std::string> texts = window ? window->drawnTexts() : std::vector<std::string>{};
    if (!window) {
      // Without a painter, what the interface shows: every active text and field.
      for (engine::Text* t : engine->world().findObjectsOfType<engine::Text>()) {
        if (t->enabled() && t->object().activeInHierarchy() && !t->text.empty()) texts.push_back(t->text);
      }
      for (engine::InputField* f : engine->world().findObjectsOfType<engine::InputField>()) {
        if (f->enabled() && f->object().activeInHierarchy() && !f->text().empty()) texts.push_back(f->text());
      }
    }
    for (std::string t : texts) {
      // One text a line: its own line breaks are written as \n.
      for (size_t at = 0; (at = t.find('\n', at)) != std::string::npos; at += 2) t.replace(at, 1, "\\n");
      std::printf("%s\n", t.c_str());
    }
    std::fflush(stdout);
  }

  // The run's reports, and the last save of the preferences.
  int finish() {
    if (options.printTexts) printTexts();
    if (options.benchOnlineSaves) {
      std::printf("online save ack median %.2f ms over %zu saves\n", medianOf(saveAcks), saveAcks.size());
      std::fflush(stdout);
    }
    if (window) window->report();
    if (auto status = prefs->flush(); !status) {
      engine::logError("the last save did not reach the disk: " + status.message());
      return 1;
    }
    return quitCode().value_or(0);
  }

  // On every way out: our connections close first, so the server's stop waits only for the
  // requests in flight, not for idle sockets.
  struct OnlineShutdown {
    GameRun& run;
    ~OnlineShutdown() {
      if (run.transport) run.transport->shutdown();
      if (run.embedded) run.embedded->stop();
    }
  };

  const Options& options;
  engine::DataFolder dataFolder;
  std::filesystem::path folder;
  std::chrono::steady_clock::time_point launched;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<EmbeddedServer> embedded;
  std::shared_ptr<game::GameServer> server;
  std::shared_ptr<engine::net::CurlTransport> transport;
  OnlineShutdown onlineShutdown{*this};
  std::shared_ptr<engine::Preferences> prefs;
  std::unique_ptr<DesktopSession> window;
  std::unique_ptr<engine::AudioDevice> silence;
  game::MetropolisOptions scene;
  bool startup = false;
  std::unique_ptr<engine::platform::Window> headlessWindow;
  std::unique_ptr<engine::platform::Renderer> headlessRenderer;
  bool console = false;
  std::chrono::steady_clock::time_point nextPacedFrame;
  std::unique_ptr<ScriptedPlayer> player;
  bool boardSeen = false;
  bool autoplaySet = false;
  bool panelOpened = false;
  std::vector<double> saveAcks;
  int savesInFlight = 0;
  long long openedAt = -1;    // the frame the --open panel was opened at
  bool startupShown = false;  // --open startup: pictured, and done without the board
};

}  // namespace

int runGame(const Options& options) { return GameRun(options).run(); }

}  // namespace app
