// Fever time's one-second step and the ad manager's per-frame work, each beside a baseline
// measured in the same run: an empty engine frame.
//   fever_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BoardScene.h"
#include "engine/core/Engine.h"
#include "game/board/MetroGame.h"
#include "game/services/AdsManager.h"
#include "tests/support/ScriptedAdNetwork.h"

namespace {

constexpr std::int64_t kChristmas = 1798156800000;  // 2026-12-25T00:00:00Z

using bench::BoardScene;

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
  game::FeverTime& fever = game::MetroGame::instance->fever();
  std::int64_t now = kChristmas;
  for (auto _ : state) {
    fever.tick(now);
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
