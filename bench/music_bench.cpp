// What the music costs. The spectrum step of the music player per frame (with its allocations
// counted) against mixing that frame's music; the frame that starts a remix against a frame that
// only plays one; and the resident memory of the board scene after previewing every remix.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <unistd.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "game/audio/BGMPlayer.h"
#include "game/audio/SoundBank.h"
#include "game/progression/ContentData.h"
#include "game/progression/GameSetting.h"
#include "game/scenes/MetropolisScene.h"
#include "common/TempFolder.h"

namespace {

std::atomic<long long> gAllocations{0};

}  // namespace

// Every allocation of the process is counted; the pair below is the whole of the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

engine::AudioClipPtr remix(int index) {
  const game::GameSettingData setting = game::loadGameSetting();
  const std::string& resource = setting.remixes[static_cast<size_t>(index)];
  return game::SoundBank::shared().load(resource, [&resource] { return game::silentClip(resource); });
}

// One frame of the music player's analysis: read the spectrum, update the bands, tell the
// listener. The frame's music is mixed between the timed steps.
void BM_SpectrumStep(benchmark::State& state) {
  engine::Engine engine;
  auto& player = engine.world().createObject("BGMPlayer").addComponent<game::BGMPlayer>();
  float seen = 0;
  player.onUpdateSpectrum = [&seen](const std::vector<float>& levels) { seen += levels[0]; };
  player.Play(remix(3), true);
  player.onSpectrum = true;
  engine.runFrames(10);  // starts the player and sets the analysis up
  long long allocations = 0;
  for (auto _ : state) {
    engine.mixer().update(1.0 / 60);
    const long long before = gAllocations.load();
    const auto t0 = Clock::now();
    player.update();
    const auto t1 = Clock::now();
    allocations += gAllocations.load() - before;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  benchmark::DoNotOptimize(seen);
  state.counters["allocations_per_step"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_SpectrumStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline: mixing one frame (1/60 s) of the streamed remix.
void BM_MixOneFrameOfMusic(benchmark::State& state) {
  engine::Engine engine;
  auto& player = engine.world().createObject("BGMPlayer").addComponent<game::BGMPlayer>();
  player.Play(remix(3), true);
  engine.runFrames(10);
  for (auto _ : state) engine.mixer().update(1.0 / 60);
}
BENCHMARK(BM_MixOneFrameOfMusic)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame of the engine in which a remix card starts another remix (the stream opens and its
// first blocks are decoded), against the frames that only play it. Reports the worst start.
void BM_FrameThatStartsARemix(benchmark::State& state) {
  engine::Engine engine;
  auto& player = engine.world().createObject("BGMPlayer").addComponent<game::BGMPlayer>();
  player.onSpectrum = true;
  std::vector<engine::AudioClipPtr> clips;
  for (int i = 0; i < 16; ++i) clips.push_back(remix(i));
  engine.runFrames(2);
  double worst = 0;
  std::vector<double> playing;
  int next = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    player.Play(clips[static_cast<size_t>(next++ % 16)], true);
    engine.runFrame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000);
    state.PauseTiming();
    for (int f = 0; f < 5; ++f) {
      const auto p0 = Clock::now();
      engine.runFrame();
      playing.push_back(std::chrono::duration<double, std::milli>(Clock::now() - p0).count());
    }
    state.ResumeTiming();
  }
  std::sort(playing.begin(), playing.end());
  state.counters["worst_start_ms"] = worst;
  state.counters["playing_frame_median_ms"] = playing.empty() ? 0 : playing[playing.size() / 2];
}
BENCHMARK(BM_FrameThatStartsARemix)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(64);

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// The whole board scene, headless, previewing each of the sixteen remixes for two seconds.
void BM_BoardSceneAfterPreviewingEveryRemix(benchmark::State& state) {
  const dt::TempFolder scratch("dancetiles-music-bench");
  const std::filesystem::path& folder = scratch.path();
  for (auto _ : state) {
    engine::Engine engine;
    auto prefs = std::make_shared<engine::Preferences>(folder);
    if (!prefs->open()) state.SkipWithError("no preferences");
    engine.setPreferences(prefs);
    game::registerMetropolisScene(engine.world());
    engine.world().loadScene(game::kMetropolisScene);
    engine.runFrames(2);
    const long before = residentKilobytes();
    for (const auto& clip : game::GameSetting::instance->remixes) {
      game::BGMPlayer::instance->Play(clip, true);
      engine.runFrames(120);
    }
    state.counters["rss_mb_before"] = before / 1024.0;
    state.counters["rss_mb_after"] = residentKilobytes() / 1024.0;
  }
}
BENCHMARK(BM_BoardSceneAfterPreviewingEveryRemix)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
