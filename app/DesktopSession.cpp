/*
 * Turns the command-line options into a window configuration and steps the desktop backend one
 * frame at a time for GameRun. The backend may be null, so available() has to be checked before
 * open(), and open() has to succeed before runFrame(). Benchmark timing is switched on in open()
 * and printed by report() after the loop.
 */
#include "app/DesktopSession.h"

#include "app/FrameBench.h"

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

// Resident memory of this process in megabytes (0 where the system does not say).
double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The value is in kilobytes: stod skips the blanks and stops at the unit, so "VmRSS:  204800
    // kB" gives 200.
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

}  // namespace

DesktopSession::DesktopSession(engine::Engine& engine, const Options& options, std::filesystem::path dataFolder)
    : mEngine(engine), mOptions(options), mDataFolder(std::move(dataFolder)), mApp(engine::createDesktop(engine)) {}

// Defined here because destroying the unique_ptr needs the complete Desktop type, which the header
// merely declares.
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
  // GameRun passes index -1 during the start-up, which equals total - 1 when total is 0; testing
  // total > 0 keeps an open-ended run from taking its picture then.
  if (mOptions.screenshot && total > 0 && index == total - 1) mApp->requestScreenshot(*mOptions.screenshot);
  mApp->runFrame();
  // With --play the board keeps its own tiles, since the scripted player needs moves that merge.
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
  printFrameTimes(t);
  std::printf("resident memory %.0f MB after %zu frames\n", residentMegabytes(), t.frame.size());
  std::fflush(stdout);
}

}  // namespace app
