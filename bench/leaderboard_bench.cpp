// The leaderboard screen opening on the embedded server: from the ranking button's call (the
// request sent) to the entries on screen, with the board scene's frames running meanwhile (the
// request runs on the transport's thread; the screen shows its waiting state). The baseline is
// one plain GET /profile round trip through the same client, in the same run.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/net/Http.h"
#include "engine/prefs/Preferences.h"
#include "game/scenes/MetropolisScene.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/SocialHelper.h"
#include "game/scenes/SplashScene.h"
#include "game/services/StartupFindings.h"
#include "game/ui/LeaderboardScreen.h"
#include "server/http/Server.h"
#include "common/TempFolder.h"

namespace {

// Blocks the calling thread until the task completes, yielding between checks. It has no limit of
// its own, so it returns only once the transport completes the task, whether the request succeeded
// or not.
engine::net::HttpResponse await(const std::shared_ptr<engine::net::HttpTask>& task) {
  while (!task->isCompleted()) std::this_thread::yield();
  return task->result();
}

// The embedded server with ten named players on every board, and the board scene signed in as
// one more player.
struct Scene {
  dt::TempFolder scratch{"dt-leaderboard-bench"};
  const std::filesystem::path& folder = scratch.path();
  std::unique_ptr<dtserver::Server> server;
  std::shared_ptr<engine::net::CurlTransport> transport = std::make_shared<engine::net::CurlTransport>();
  std::shared_ptr<game::GameServer> player;
  std::shared_ptr<engine::Preferences> prefs;
  std::unique_ptr<engine::Engine> engine;

  // Creates an account and stores its credential in the given GameServer, which the authorized()
  // calls that follow depend on. The body is parsed with exceptions off: text that is not JSON
  // gives a discarded value, which is not an object, and so ends in false like a failed response.
  static bool signIn(game::GameServer& s, const std::string& name) {
    auto r = await(s.post("/auth/device", nlohmann::json{{"deviceName", name}}.dump(), 10));
    auto body = nlohmann::json::parse(r.body, nullptr, false);
    if (!r.ok() || !body.is_object()) return false;
    s.setCredential(game::DeviceCredential{body["account"].get<std::string>(), body["secret"].get<std::string>()});
    return true;
  }

  Scene() {
    std::filesystem::create_directories(folder / "prefs");
    dtserver::ServerConfig config;
    config.port = 0;
    config.threads = 4;
    config.db = "sqlite:" + (folder / "server.sqlite").string();
    server = std::make_unique<dtserver::Server>(config);
    if (!server->start()) std::abort();
    const std::string origin = "http://127.0.0.1:" + std::to_string(server->port());
    for (int i = 0; i < 10; ++i) {
      game::GameServer other(transport, origin, "bench");
      if (!signIn(other, "rival")) std::abort();
      await(other.authorized("PUT", "/profile", nlohmann::json{{"displayName", "Rival " + std::to_string(i)}}.dump(), 10));
      for (const char* board : {"DailyDancePoint", "TotalDancePoint", "TotalBusinessDay"}) {
        await(other.authorized("POST", std::string("/leaderboard/") + board, nlohmann::json{{"value", 1000 * (i + 1)}}.dump(), 10));
      }
    }
    player = std::make_shared<game::GameServer>(transport, origin, "bench");
    if (!signIn(*player, "player")) std::abort();
    await(player->authorized("POST", "/leaderboard/DailyDancePoint", R"({"value": 2500})", 10));

    engine = std::make_unique<engine::Engine>();
    prefs = std::make_shared<engine::Preferences>(folder / "prefs");
    if (!prefs->open()) std::abort();
    engine->setPreferences(prefs);
    game::MetropolisOptions options;
    options.findings->playData = game::UserData{};  // signed in, with a blank cloud copy
    game::registerMetropolisScene(engine->world(), options);
    engine->world().loadScene(game::kMetropolisScene);
    game::FireBaseHelper::instance()->setServer(player);
    engine->runFrames(3);
  }
  ~Scene() {
    engine.reset();
    transport->shutdown();
    server->stop();
  }
};

void BM_LeaderboardScreenOpens(benchmark::State& state) {
  Scene scene;
  game::LeaderboardScreen& screen = *game::LeaderboardScreen::instance;
  double framesWaiting = 0, waitingAtOnce = 0, rows = 0;
  for (auto _ : state) {
    screen.close();
    game::SocialHelper::instance()->showLeaderboard();  // what the ranking button calls
    waitingAtOnce += screen.view() == game::LeaderboardScreen::View::Waiting;
    while (screen.view() == game::LeaderboardScreen::View::Waiting) {
      scene.engine->runFrame();
      ++framesWaiting;
    }
    if (screen.view() != game::LeaderboardScreen::View::Shown) state.SkipWithError("the board was not shown");
    for (const auto& row : screen.rows) rows += row.object->activeSelf();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frames_waiting"] = framesWaiting / n;
  state.counters["waiting_state_shown"] = waitingAtOnce / n;
  state.counters["rows"] = rows / n;
}
BENCHMARK(BM_LeaderboardScreenOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ProfileRoundTrip(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    if (!await(scene.player->authorized("GET", "/profile", {}, 10)).ok()) state.SkipWithError("no profile");
  }
}
BENCHMARK(BM_ProfileRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
