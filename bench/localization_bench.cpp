// What the game's texts cost at start-up: decoding the code page 949 table, splitting it, and the
// localisation manager's whole creation (both tables read, language picked).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextEncoding.h"
#include "game/base/LocalizationManager.h"
#include "game/base/fgCSVReader.h"

namespace {

// The function-local static loads the table on the first call and keeps it for the process, so
// later calls only return a reference.
const std::string& tableBytes() {
  static const std::string bytes = engine::loadResourceBytes("Data/Localization").value();
  return bytes;
}

void BM_DecodeCodePage949(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::decodeToUtf8(tableBytes(), engine::kCodePage949));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tableBytes().size()));
}
BENCHMARK(BM_DecodeCodePage949);

// Decoding happens once, ahead of the loop, so the timed part is the split alone. Bytes per second
// therefore count the decoded UTF-8 text, not the code page 949 bytes.
void BM_SplitTable(benchmark::State& state) {
  const std::string text = engine::decodeToUtf8(tableBytes(), engine::kCodePage949).value();
  for (auto _ : state) {
    size_t fields = 0;
    game::fgCSVReader::LoadRowsFromString(text, [&](const game::CSVRow& row) { fields += row.size(); });
    benchmark::DoNotOptimize(fields);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitTable);

// One engine serves all iterations. Each one adds a new manager, looks up a text and removes the
// object again, so the figure includes the teardown as well as the creation.
void BM_ManagerCreation(benchmark::State& state) {
  engine::Engine engine;
  for (auto _ : state) {
    engine::Object& o = engine.world().createObject("LocalizationManager");
    auto& manager = o.addComponent<game::LocalizationManager>();
    benchmark::DoNotOptimize(manager.GetLocalizedValue("Club_Day"));
    o.destroy();
    engine.world().destroyPending();
  }
}
BENCHMARK(BM_ManagerCreation);

}  // namespace

BENCHMARK_MAIN();
