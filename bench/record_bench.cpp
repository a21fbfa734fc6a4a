// What a save costs before it reaches the disk: the JSON form and checksum of a full record (every
// ownership flag, a board of large tiles), and reading it back as the loader does.
#include <benchmark/benchmark.h>

#include "game/progression/UserData.h"

namespace {

game::UserData fullRecord() {
  game::UserData data;
  data.deleteBlockItemCount = data.deleteGroupItemCount = data.changeBlockItemCount = 999;
  data.celebrity = 99999;
  data.dancePoint = 123456789;
  data.day = 36500;
  data.myDances.assign(data.myDances.size(), true);
  data.myStages.assign(data.myStages.size(), true);
  data.myRemixes.assign(data.myRemixes.size(), true);
  data.myCostumes.assign(data.myCostumes.size(), true);
  data.score = 2000000000;
  data.move = 1000000;
  data.hasGrid = true;
  for (game::Row& row : data.grid) {
    row.values.assign(4, 4194304);
    row.bools.assign(4, true);
  }
  data.lastShopAdsShowDatetime = "2026-12-22T23:16:45.123Z";
  data.lastSaveDatetime = "2026-12-22T23:16:45.123Z";
  data.makeChecksum();
  return data;
}

void BM_RecordJsonAndChecksum(benchmark::State& state) {
  game::UserData data = fullRecord();
  std::size_t size = 0;
  for (auto _ : state) {
    data.makeChecksum();
    const std::string text = data.toJson();
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["json_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_RecordJsonAndChecksum);

void BM_RecordRead(benchmark::State& state) {
  const std::string text = fullRecord().toJson();
  for (auto _ : state) {
    auto read = game::UserData::fromJson(text);
    benchmark::DoNotOptimize(read.isOk());
  }
}
BENCHMARK(BM_RecordRead);

}  // namespace

BENCHMARK_MAIN();
