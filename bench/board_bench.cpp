// The board scene's per-frame and per-turn costs on the main thread, headless.
//   board_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BoardScene.h"
#include "engine/core/Engine.h"
#include "game/board/MetroGame.h"

namespace {

using Scene = bench::BoardScene;

// A frame of play: a move every tenth frame (a quick player at 60 frames a second), new games on
// game over, the device save after every turn handed to the writer.
void BM_BoardFrame(benchmark::State& state) {
  Scene scene;
  std::mt19937 random(1);
  long long frame = 0;
  static constexpr engine::Key kArrows[] = {engine::Key::UpArrow, engine::Key::RightArrow, engine::Key::DownArrow,
                                            engine::Key::LeftArrow};
  for (auto _ : state) {
    game::MetroGame& board = scene.board();
    if (board.gameOverPanel->activeSelf()) board.tryAgrainButton->press();
    if (++frame % 10 == 0 && board.gameState == game::GameStates::waitingForInput) {
      // Ten frames of a real game last a sixth of a second: the last turn's write is long on the
      // disk. Unpaced, the benchmark would time the disk instead of the frame.
      state.PauseTiming();
      (void)scene.prefs->flush();
      state.ResumeTiming();
      const engine::Key k = kArrows[random() % 4];
      scene.engine->input().queueKey(k, true);
      scene.engine->input().queueKey(k, false);
    }
    scene.engine->runFrame();
  }
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

// The per-turn device save on the main thread (JSON form, checksum, hand-over to the writer), with
// the previous turn's write already on the disk as it is between a player's turns.
void BM_TurnSave(benchmark::State& state) {
  Scene scene;
  game::MetroGame& board = scene.board();
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) board.grid[x][y] = 1 << (x * 4 + y + 1);
  }
  for (auto _ : state) {
    state.PauseTiming();
    (void)scene.prefs->flush();
    state.ResumeTiming();
    board.SaveData(false, nullptr);
  }
}
BENCHMARK(BM_TurnSave)->Unit(benchmark::kMicrosecond);

// From the hand-over until the record is durable on the disk.
void BM_TurnSaveUntilDurable(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.board().SaveData(false, nullptr);
    benchmark::DoNotOptimize(scene.prefs->flush());
  }
}
BENCHMARK(BM_TurnSaveUntilDurable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
