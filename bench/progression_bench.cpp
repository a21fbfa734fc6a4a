// What adopting a dance set costs: ChangeDance destroys the board's sixteen tile objects and
// builds them again from the new dance's template (measured with the frame's end, where the old
// ones are destroyed), against the board's own redraw of the same board as the baseline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/board/MetroGame.h"
#include "game/scenes/MetropolisScene.h"
#include "common/TempFolder.h"

namespace {

class BoardScene {
 public:
  BoardScene() {
    auto prefs = std::make_shared<engine::Preferences>(mFolder.path());
    (void)prefs->open();
    mEngine.setPreferences(prefs);
    game::registerMetropolisScene(mEngine.world());
    mEngine.world().loadScene(game::kMetropolisScene);
    mEngine.runFrames(2);
    game::MetroGame& board = *game::MetroGame::instance;
    static constexpr int kValues[16] = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4, 8, 16, 32, 64};
    for (int i = 0; i < 16; ++i) board.grid[i % 4][i / 4] = kValues[i];
    board.showTheGrid();
  }
  engine::Engine& engine() { return mEngine; }

 private:
  dt::TempFolder mFolder{"dancetiles-bench"};
  engine::Engine mEngine;
};

void BM_ChangeDance(benchmark::State& state) {
  engine::LogCapture quiet;
  BoardScene scene;
  game::MetroGame& board = *game::MetroGame::instance;
  int dance = 0;
  for (auto _ : state) {
    dance = (dance + 1) % static_cast<int>(board.dances.size());
    board.ChangeDance(dance);
    board.showTheGrid();
    scene.engine().world().destroyPending();
  }
}
BENCHMARK(BM_ChangeDance)->Unit(benchmark::kMillisecond);

void BM_RedrawBoardBaseline(benchmark::State& state) {
  engine::LogCapture quiet;
  BoardScene scene;
  game::MetroGame& board = *game::MetroGame::instance;
  for (auto _ : state) {
    board.showTheGrid();
    scene.engine().world().destroyPending();
  }
}
BENCHMARK(BM_RedrawBoardBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
