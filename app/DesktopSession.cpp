#include "app/DesktopSession.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Desktop.h"
#include "game/board/MetroGame.h"

namespace app {
namespace {

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[i];
}

// Resident memory of this process in megabytes (0 where the system does not say).
double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Warm-up frames (uploads, the first layouts) that the benchmark leaves out.
constexpr long long kWarmupFrames = 10;

// The benchmark's board: sixteen dancers of every figure, and no move that merges.
void fillBenchBoard(game::MetroGame& board) {
  static constexpr int kValues[4][4] = {{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2048, 4}, {8, 16, 32, 64}};
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) board.grid[x][y] = kValues[y][x];
  }
  board.showTheGrid();
}

}  // namespace

DesktopSession::DesktopSession(engine::Engine& engine, const Options& options, std::filesystem::path dataFolder)
    : mEngine(engine), mOptions(options), mDataFolder(std::move(dataFolder)), mApp(engine::createDesktop(engine)) {}

DesktopSession::~DesktopSession() = default;

bool DesktopSession::open() {
  engine::DesktopConfig config;
  config.screenshotFolder = mDataFolder / "Screenshots";
  config.openLinks = true;
  if (mOptions.windowWidth > 0) {
    config.window.width = mOptions.windowWidth;
    config.window.height = mOptions.windowHeight;
  }
  if (mOptions.benchFrames) {
    // The benchmark's fixed set-up: 1280 x 720, no waiting for the display, game time per frame.
    config.window.width = 1280;
    config.window.height = 720;
    config.window.vsync = false;
  }
  if (mOptions.benchFrames || mOptions.screenshot) config.fixedDeltaTime = 1.0 / 60.0;
  if (auto status = mApp->open(config); !status) {
    std::fprintf(stderr, "dancetiles: %s\n", status.message().c_str());
    return false;
  }
  mApp->measureFrames(mOptions.benchFrames.has_value());
  return true;
}

void DesktopSession::runFrame(long long index, long long total) {
  if (mOptions.screenshot && total > 0 && index == total - 1) mApp->requestScreenshot(*mOptions.screenshot);
  mApp->runFrame();
  if (index == 0 && mOptions.benchFrames && !mOptions.playSeed && game::MetroGame::instance) {
    fillBenchBoard(*game::MetroGame::instance);
  }
}

void DesktopSession::screenshotNextFrame() {
  if (mOptions.screenshot && mApp) mApp->requestScreenshot(*mOptions.screenshot);
}

std::vector<std::string> DesktopSession::drawnTexts() const {
  return mApp ? mApp->drawnTexts() : std::vector<std::string>{};
}

bool DesktopSession::closeRequested() const { return mApp && mApp->closeRequested(); }

void DesktopSession::report() const {
  if (!mOptions.benchFrames || !mApp) return;
  const engine::FrameTimes& t = mApp->frameTimes();
  const auto skip = static_cast<long>(std::min<size_t>(t.cpu.size() / 2, kWarmupFrames));
  const std::vector<double> cpu(t.cpu.begin() + skip, t.cpu.end());
  const std::vector<double> frame(t.frame.begin() + skip, t.frame.end());
  std::printf("cpu median %.2f ms, p99 %.2f ms\n", percentile(cpu, 0.5), percentile(cpu, 0.99));
  std::printf("frame median %.2f ms, p99 %.2f ms\n", percentile(frame, 0.5), percentile(frame, 0.99));
  std::printf("resident memory %.0f MB after %zu frames\n", residentMegabytes(), t.frame.size());
  std::fflush(stdout);
}

}  // namespace app
