/*
 * Fills the benchmark's board and reduces the recorded frame times to medians and 99th
 * percentiles, dropping the first frames from both series.
 */
#include "app/FrameBench.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/board/MetroGame.h"

namespace app {
namespace {

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Rounds to the nearest rank: five values at p 0.5 give 2.5, cut to index 2, the middle one.
  const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[i];
}

// Warm-up frames that the benchmark leaves out.
constexpr size_t kWarmupFrames = 10;

}  // namespace

void fillBenchBoard(game::MetroGame& board) {
  // Written row by row, hence [y][x] below; no two neighbours are equal.
  static constexpr int kValues[4][4] = {{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2048, 4}, {8, 16, 32, 64}};
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) board.grid[x][y] = kValues[y][x];
  }
  board.showTheGrid();
}

void printFrameTimes(const engine::FrameTimes& t) {
  // At most half is skipped: 12 frames drop 6, 100 drop 10.
  const auto skip = static_cast<long>(std::min(t.cpu.size() / 2, kWarmupFrames));
  const std::vector<double> cpu(t.cpu.begin() + skip, t.cpu.end());
  const std::vector<double> frame(t.frame.begin() + skip, t.frame.end());
  std::printf("cpu median %.2f ms, p99 %.2f ms\n", percentile(cpu, 0.5), percentile(cpu, 0.99));
  std::printf("frame median %.2f ms, p99 %.2f ms\n", percentile(frame, 0.5), percentile(frame, 0.99));
}

}  // namespace app
