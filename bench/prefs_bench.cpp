// What a turn's device save costs: the game thread's part (set the ~2 KB record, hand it over) and
// the time until the contents are on the disk. Runs in a fresh folder under the current folder,
// or under --dir=PATH, so it measures the disk the player's data lives on.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsFormat.h"
#include "common/TempFolder.h"

namespace {

namespace fs = std::filesystem;

fs::path gBaseFolder = ".";

// A record of the size the game writes after every turn, with text the file must escape.
std::string record(int seed) {
  std::string text = "{\"day\":" + std::to_string(seed) + ",\"name\":\"\xeb\x8c\x84\xec\x8a\xa4\\n\"";
  for (int i = 0; text.size() < 2000; ++i) {
    text += ",\"row" + std::to_string(i) + "\":{\"values\":[" + std::to_string(seed + i) +
            ",2,4,8],\"bools\":[true,false,true,false]}";
  }
  return text + "}";
}

// Per-save figures beside the benchmark's own means: the median and the 99th percentile.
void reportSpread(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

double microsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
}

// A fresh folder on the disk being measured.
class BenchFolder : public dt::TempFolder {
 public:
  BenchFolder() : dt::TempFolder("prefs-bench", gBaseFolder) {}
};

// A turn as the game plays it: the writer has finished the previous turn's save before the
// next turn saves. Only the game thread's part is timed.
void BM_TurnSaveOnGameThread(benchmark::State& state) {
  BenchFolder folder;
  engine::Preferences prefs(folder.path());
  if (!prefs.open()) state.SkipWithError("cannot open the preferences");
  const std::string records[2] = {record(1), record(2)};
  int turn = 0;
  std::vector<double> micros;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    prefs.setString("UserData", records[turn & 1]);
    prefs.setInt("HiScore", turn);
    prefs.save();
    micros.push_back(microsSince(begin));
    state.SetIterationTime(micros.back() / 1e6);
    if (!prefs.flush()) state.SkipWithError("a save failed");
    ++turn;
  }
  reportSpread(state, micros);
  state.SetLabel(std::to_string(records[0].size()) + " B record");
}
// Fixed counts: each iteration waits for the disk, so the default time-based count runs for minutes.
BENCHMARK(BM_TurnSaveOnGameThread)->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The part of the hand-over that is our own code: the file text of a store holding the record.
void BM_FormatRecord(benchmark::State& state) {
  engine::PrefMap values;
  values["UserData"] = record(1);
  values["HiScore"] = 2048;
  for (auto _ : state) benchmark::DoNotOptimize(engine::formatPrefs(values));
}
BENCHMARK(BM_FormatRecord)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Saves back to back while the writer is still busy with the previous one: the worst case for
// the game thread (it meets the writer at the hand-over).
void BM_SaveWhileWriterBusy(benchmark::State& state) {
  BenchFolder folder;
  engine::Preferences prefs(folder.path());
  if (!prefs.open()) state.SkipWithError("cannot open the preferences");
  const std::string records[2] = {record(1), record(2)};
  int turn = 0;
  for (auto _ : state) {
    prefs.setString("UserData", records[turn & 1]);
    prefs.save();
    ++turn;
  }
  if (!prefs.flush()) state.SkipWithError("a save failed");
}
BENCHMARK(BM_SaveWhileWriterBusy)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// From the turn's save until the contents are durable: temp file, fsync, rename, folder fsync.
void BM_SaveUntilDurable(benchmark::State& state) {
  BenchFolder folder;
  engine::Preferences prefs(folder.path());
  if (!prefs.open()) state.SkipWithError("cannot open the preferences");
  const std::string records[2] = {record(1), record(2)};
  int turn = 0;
  std::vector<double> micros;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    prefs.setString("UserData", records[turn & 1]);
    prefs.setInt("HiScore", turn);
    prefs.save();
    if (!prefs.flush()) state.SkipWithError("a save failed");
    micros.push_back(microsSince(begin));
    ++turn;
  }
  reportSpread(state, micros);
}
BENCHMARK(BM_SaveUntilDurable)->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0) gBaseFolder = argv[i] + 6;
  }
  engine::setLogThreshold(engine::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
