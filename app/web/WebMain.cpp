// dancetiles in the browser: the same game as on the desktop, on the page's canvas. The page
// (shell.html) has already checked WebGL 2 and WebAssembly, claimed the game for this tab and
// copied the player's data folder from the browser's storage to /data before this runs. Each
// animation frame of the page is one frame of the game; nothing here blocks.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/heap.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FrameBench.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/web/FetchTransport.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Controls.h"
#include "game/audio/BGMPlayer.h"
#include "game/audio/SoundBank.h"
#include "game/board/MetroGame.h"
#include "game/progression/GameSetting.h"
#include "game/scenes/ConsoleScene.h"
#include "game/scenes/MetropolisScene.h"
#include "game/scenes/OpenPanel.h"
#include "game/scenes/SplashScene.h"
#include "game/scenes/StandaloneScene.h"
#include "game/scenes/StartupScene.h"
#include "game/services/FakeAdNetwork.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/sdk/GameServer.h"

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kDataFolder = "/data";
constexpr int kRemixCount = 16;
std::string remixResource(int i) { return "Music/remix" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ogg"; }

// Everything one page of the game holds; it lives as long as the page.
struct WebGame {
  app::Options options;
  engine::Engine engine;
  std::shared_ptr<engine::net::FetchTransport> transport;
  std::shared_ptr<game::GameServer> server;
  std::shared_ptr<engine::Preferences> prefs;
  std::unique_ptr<engine::Desktop> desktop;
  long long frames = 0;       // frames drawn
  long long boardFrames = 0;  // frames since the board came
  bool boardSeen = false;
  bool panelOpened = false;
  bool musicStarted = false;
  bool backHeld = false;  // the browser's back went down as the back key; it goes up next frame
  int nextRemix = -1;  // the remix being fetched, -1: none
  std::vector<bool> remixArrived = std::vector<bool>(kRemixCount, false);
  std::string pageUrl;
  double launchedMs = 0;
};

WebGame* gGame = nullptr;

// A text the page handed over (allocated in the module's memory), taken and freed.
std::string pageText(int address) {
  char* text = reinterpret_cast<char*>(address);
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

// The music streams from the site once the board shows: the remix the player hears first, then
// the others one at a time.
void fetchNextRemix(WebGame& g);

void remixFetched(emscripten_fetch_t* fetch) {
  WebGame& g = *gGame;
  const int index = g.nextRemix;
  g.nextRemix = -1;
  const std::string resource = remixResource(index);
  if (fetch->status == 200 && fetch->numBytes > 0) {
    const std::string file = std::string(kAssets) + "/" + resource;
    std::ofstream out(file, std::ios::binary);
    out.write(fetch->data, static_cast<std::streamsize>(fetch->numBytes));
    out.close();
    g.remixArrived[static_cast<size_t>(index)] = true;
    game::BGMPlayer::adoptArrivedRemix(static_cast<size_t>(index),
                                       game::SoundBank::shared().load(resource, [resource] { return game::silentClip(resource); }));
  } else {
    // Heard as silence, as on the desktop when a remix is missing.
    engine::logWarning("the remix " + resource + " could not be fetched (HTTP " + std::to_string(fetch->status) + "); it plays silent");
    g.remixArrived[static_cast<size_t>(index)] = true;
  }
  emscripten_fetch_close(fetch);
  fetchNextRemix(g);
}

void fetchNextRemix(WebGame& g) {
  if (g.nextRemix >= 0) return;
  int first = 0;
  if (game::MetroGame::instance) first = std::clamp(game::MetroGame::instance->userData.currentRemix, 0, kRemixCount - 1);
  for (int k = 0; k < kRemixCount; ++k) {
    const int i = (first + k) % kRemixCount;
    if (g.remixArrived[static_cast<size_t>(i)]) continue;
    g.nextRemix = i;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = remixFetched;
    attr.onerror = remixFetched;
    emscripten_fetch(&attr, remixResource(i).c_str());
    return;
  }
}

void reportBench(WebGame& g) {
  const engine::FrameTimes& t = g.desktop->frameTimes();
  app::printFrameTimes(t);
  std::printf("wasm memory %.0f MB after %zu frames\n", static_cast<double>(emscripten_get_heap_size()) / 1048576.0,
              t.frame.size());
  std::fflush(stdout);
  EM_ASM({ if (Module.onBenchDone) Module.onBenchDone(); });
}

void frame(void* arg) {
  WebGame& g = *static_cast<WebGame*>(arg);
  if (g.engine.platform().quitRequested()) {
    // The player left the game (or a forced update is reloading the page): the last save goes
    // to the storage and the page says how to come back.
    if (auto status = g.prefs->flush(); !status) engine::logError("the last save did not reach the storage: " + status.message());
    emscripten_cancel_main_loop();
    EM_ASM({ Module.dtPersist(); Module.dtEnded(); });
    return;
  }
  game::MetroGame* board = game::MetroGame::instance.get();
  if (board && !g.boardSeen) {
    g.boardSeen = true;
    engine::logInfo("board scene shown " + std::to_string(static_cast<long long>(emscripten_get_now() - g.launchedMs)) +
                    " ms after launch");
    // For the page's measurements: what was fetched before the board's first frame.
    EM_ASM({ performance.mark('dancetiles-board'); });
    if (g.options.benchFrames) app::fillBenchBoard(*board);
  }
  if (g.boardSeen && !g.musicStarted && board && board->hasUserData) {
    g.musicStarted = true;
    fetchNextRemix(g);
  }
  const bool releaseBack = g.backHeld;
  g.desktop->runFrame();
  if (releaseBack) {
    g.engine.input().queueKey(engine::Key::Escape, false);
    g.backHeld = false;
  }
  ++g.frames;
  if (g.boardSeen) ++g.boardFrames;
  if (!g.panelOpened && g.options.open && board && board->hasUserData) {
    g.panelOpened = true;
    const game::PanelOpener* opener = game::findPanelOpener(*g.options.open);
    if (!opener || !opener->open(*board)) {
      engine::logError("open=" + *g.options.open + ": the panel's buttons are not in this scene");
    }
  }
  if (g.options.benchFrames && g.boardFrames == *g.options.benchFrames) {
    reportBench(g);
  }
}

// The options the page passes: the server, the language, the frame benchmark and a panel to open.
app::Options readOptions(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = app::parseOptions(args);
  if (!parsed) {
    std::fprintf(stderr, "dancetiles: %s (ignored)\n", parsed.message().c_str());
    return {};
  }
  return *parsed;
}

}  // namespace

// The page's read-only view of the game (window.dancetiles).
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* dt_scene() {
  static std::string name;
  name = gGame ? gGame->engine.world().activeScene() : std::string();
  return name.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* dt_record() {
  static std::string json;
  game::MetroGame* board = game::MetroGame::instance.get();
  json = board && board->hasUserData ? board->userData.toJson() : std::string("null");
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE double dt_frames() { return gGame ? static_cast<double>(gGame->frames) : 0; }

// Every text drawn in the last frame, one a line.
EMSCRIPTEN_KEEPALIVE const char* dt_texts() {
  static std::string text;
  text.clear();
  if (gGame && gGame->desktop) {
    for (const std::string& t : gGame->desktop->drawnTexts()) text += t + "\n";
  }
  return text.c_str();
}

// The buttons and text fields the last frame drew, as JSON: [{"name", "x", "y", "w", "h"}] in the
// drawing's pixels (fields with "field": true), for checks that press them as a player would (by
// touch, where they are drawn).
EMSCRIPTEN_KEEPALIVE const char* dt_buttons() {
  static std::string text;
  nlohmann::json list = nlohmann::json::array();
  if (gGame && gGame->desktop) {
    for (engine::Button* b : gGame->engine.world().findObjectsOfType<engine::Button>()) {
      if (!b->enabled() || !b->object().activeInHierarchy()) continue;
      if (auto r = gGame->desktop->drawnRect(b->object())) {
        list.push_back({{"name", b->object().name()}, {"x", r->x}, {"y", r->y}, {"w", r->w}, {"h", r->h}});
      }
    }
    for (engine::InputField* f : gGame->engine.world().findObjectsOfType<engine::InputField>()) {
      if (!f->enabled() || !f->object().activeInHierarchy()) continue;
      if (auto r = gGame->desktop->drawnRect(f->object())) {
        list.push_back({{"name", f->object().name()}, {"field", true}, {"x", r->x}, {"y", r->y}, {"w", r->w}, {"h", r->h}});
      }
    }
  }
  text = list.dump();
  return text.c_str();
}

// The browser's back gesture or key: the game's back key.
EMSCRIPTEN_KEEPALIVE void dt_back() {
  if (!gGame) return;
  // Held for one frame, as a key is: released after the next frame.
  gGame->engine.input().queueKey(engine::Key::Escape, true);
  gGame->backHeld = true;
}

// The page went to the background (another tab, the phone's home screen) or came back.
EMSCRIPTEN_KEEPALIVE void dt_visible(int visible) {
  if (gGame) gGame->engine.setApplicationPaused(visible == 0);
}

// The WebAssembly memory in bytes (it only grows).
EMSCRIPTEN_KEEPALIVE double dt_memory() { return static_cast<double>(emscripten_get_heap_size()); }

// Whether the music has streamed in: the count of remixes the page holds.
EMSCRIPTEN_KEEPALIVE int dt_remixes() {
  return gGame ? static_cast<int>(std::count(gGame->remixArrived.begin(), gGame->remixArrived.end(), true)) : 0;
}

// Brings in the page helpers SDL's sound needs (see library.js).
void dt_page_helpers();

}  // extern "C"

int main(int argc, char** argv) {
  dt_page_helpers();
  auto* g = new WebGame;  // the page's whole life
  gGame = g;
  g->launchedMs = emscripten_get_now();
  g->options = readOptions(argc, argv);
  ::setenv("DANCETILES_ASSETS", kAssets, 1);
  if (auto assets = engine::checkAssetsFolder(); !assets) {
    std::fprintf(stderr, "dancetiles: %s\n", assets.message().c_str());
    EM_ASM({ Module.dtFail('assets'); });
    return 1;
  }
  g->pageUrl = pageText(EM_ASM_INT({ return allocateUTF8(location.origin + location.pathname); }));

  engine::Engine& engine = g->engine;
  engine.platform().deviceName = "browser";
  engine.platform().deviceModel = "browser";
  g->transport = std::make_shared<engine::net::FetchTransport>();
  // The page's own server unless ?server= names another; there is no server inside the page.
  const std::string origin = g->options.server.value_or(pageText(EM_ASM_INT({ return allocateUTF8(location.origin); })));
  if (auto url = engine::net::parseServerUrl(origin)) {
    g->server = std::make_shared<game::GameServer>(g->transport, url->origin(), url->origin());
    g->server->dataFolder = kDataFolder;
  } else {
    engine::logError("the server address " + origin + " cannot be used: " + url.message());
  }

  g->prefs = std::make_shared<engine::Preferences>(kDataFolder);
  if (auto status = g->prefs->open(); !status) engine::logError(status.message());
  // Every device save reaches the browser's lasting storage.
  g->prefs->afterWrite = [] { MAIN_THREAD_ASYNC_EM_ASM({ Module.dtPersist(); }); };
  engine.setPreferences(g->prefs);
  engine::Random::shared().seed(std::random_device{}());

  // The music is not part of the first download.
  game::SoundBank::shared().arrivesLater = [](const std::string& resource) { return resource.rfind("Music/", 0) == 0; };

  g->desktop = engine::createDesktop(engine);
  engine::DesktopConfig config;
  const engine::web::CanvasSize canvas = engine::web::fitCanvas();
  config.window.width = canvas.cssWidth;
  config.window.height = canvas.cssHeight;
  if (g->options.benchFrames) config.fixedDeltaTime = 1.0 / 60.0;
  if (auto status = g->desktop->open(config); !status) {
    std::fprintf(stderr, "dancetiles: %s\n", status.message().c_str());
    EM_ASM({ Module.dtFail('webgl'); });
    return 1;
  }
  g->desktop->measureFrames(g->options.benchFrames.has_value());
  // A forced update opens the site again: the reload fetches the new build. Other links open
  // beside the game.
  game::SplashScene::storeWebPage = g->pageUrl;
  engine.platform().linkOpener = [page = g->pageUrl](const std::string& url) {
    if (url == page) {
      EM_ASM({ Module.dtReload(); });
    } else {
      EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    }
    return true;
  };

  game::MetropolisOptions scene;
  scene.edtorLanguage = g->options.language.value_or(game::languageFromEnvironment());
  engine.platform().systemLanguage = std::string(game::toString(scene.edtorLanguage));
  game::registerMetropolisScene(engine.world(), scene);
  game::registerStandaloneScene(engine.world(), scene.edtorLanguage);
  game::FireBaseHelper* cloud = game::FireBaseHelper::instance();
  cloud->setServer(g->server);
  cloud->setDataFolder(kDataFolder);
  game::StartupOptions start;
  start.edtorLanguage = scene.edtorLanguage;
  start.findings = scene.findings;  // what the start-up finds, the board reads
  game::registerStartupScene(engine.world(), start);
  engine.world().loadScene(g->options.scene == "metropolis" ? std::string(game::kStartupScene) : g->options.scene);

  EM_ASM({ if (Module.dtStarted) Module.dtStarted(); });
  emscripten_set_main_loop_arg(frame, g, 0, false);
  return 0;
}
