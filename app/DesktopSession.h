// The windowed run of the game: opens the desktop backend on the engine, runs frames through
// it, and handles the window's command-line duties (a screenshot after N frames, the frame-time
// benchmark and its report).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"

namespace engine {
class Engine;
class Desktop;
}  // namespace engine

namespace app {

class DesktopSession {
 public:
  DesktopSession(engine::Engine& engine, const Options& options, std::filesystem::path dataFolder);
  ~DesktopSession();

  // Whether this build has the window (false: headless only).
  bool available() const { return mApp != nullptr; }
  // False (after printing why) when the window or OpenGL 3.3 cannot be had.
  bool open();
  // Runs one frame; `index` counts from 0 and `total` is the run's length (0: open-ended).
  void runFrame(long long index, long long total);
  // The --screenshot file is written at the end of the next frame.
  void screenshotNextFrame();
  bool closeRequested() const;
  // The texts the last frame drew.
  std::vector<std::string> drawnTexts() const;
  // Prints the benchmark's figures, when one was asked for.
  void report() const;

 private:
  engine::Engine& mEngine;
  const Options& mOptions;
  std::filesystem::path mDataFolder;
  std::unique_ptr<engine::Desktop> mApp;
};

}  // namespace app
