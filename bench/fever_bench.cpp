// Fever time's one-second step and the ad manager's per-frame work, each beside a baseline
// measured in the same run: an empty engine frame.
//   fever_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "game/board/MetroGame.h"
#include "game/scenes/MetropolisScene.h"
#include "game/services/AdsManager.h"
#include "game/services/SplashScene.h"
#include "tests/support/ScriptedAdNetwork.h"

namespace {

constexpr std::int64_t kChristmas = 1798156800000;  // 2026-12-25T00:00:00Z

struct BoardScene {
  std::filesystem::path folder;
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<engine::Preferences> prefs;

  BoardScene() {
    engine::setLogThreshold(engine::LogLevel::Error);
    folder = std::filesystem::temp_directory_path() / ("dancetiles-fever-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    engine = std::make_unique<engine::Engine>();
    prefs = std::make_shared<engine::Preferences>(folder);
    (void)prefs->open();
    engine->setPreferences(prefs);
    engine::Random::shared().seed(7);
    game::SplashScene::playData.reset();
    game::registerMetropolisScene(engine->world());
    engine->world().loadScene(game::kMetropolisScene);
    engine->runFrames(2);
  }
  ~BoardScene() {
    (void)prefs->flush();
    engine.reset();
    prefs.reset();
    std::filesystem::remove_all(folder);
  }
};

// The baseline: one frame of an engine with nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine engine;
  for (auto _ : state) engine.runFrame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

// One second of the fever clock on the board: the countdown text, and every 60 to 360 steps the
// switch on or off with its sign, hand and button.
void BM_FeverTick(benchmark::State& state) {
  BoardScene scene;
  game::MetroGame& board = *game::MetroGame::instance;
  std::int64_t now = kChristmas;
  for (auto _ : state) {
    board.FeverTick(now);
    now += 1000;
  }
}
BENCHMARK(BM_FeverTick);

// The ad manager's own step of a frame on a phone's path: the load retries it counts down and the
// banner routine that mirrors each module's flag to the network, with the banner shown.
void BM_AdsManagerFrameWork(benchmark::State& state) {
  engine::Engine engine;
  auto network = std::make_shared<test::ScriptedAdNetwork>();
  game::AdsManager& ads = *game::AdsManager::instance();
  ads.useNetwork(network, engine::RuntimePlatform::Android);
  ads.initialize();
  ads.requestBannerShowTarget(game::AdsType::Admob);
  engine.runFrame(1.0 / 60);
  for (auto _ : state) engine.runFrame(1.0 / 60);
}
BENCHMARK(BM_AdsManagerFrameWork);

// AdsManager::update alone.
void BM_AdsManagerUpdate(benchmark::State& state) {
  engine::Engine engine;
  auto network = std::make_shared<test::ScriptedAdNetwork>();
  game::AdsManager& ads = *game::AdsManager::instance();
  ads.useNetwork(network, engine::RuntimePlatform::Android);
  ads.initialize();
  engine.runFrame(1.0 / 60);
  for (auto _ : state) ads.update();
}
BENCHMARK(BM_AdsManagerUpdate);

}  // namespace

BENCHMARK_MAIN();
