// The desktop backend of one run: the window, the renderer, the interface layer and the sound
// device, hooked into the engine's frame. A frame is: read the devices, run the game, draw the
// 3D world, draw the interface (which also turns clicks into presses), show the picture. The sound
// device is fed by the engine's mixer.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Status.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace engine {

class Engine;
class GlRenderer;
class GuiLayer;
class CanvasPainter;
class AudioDevice;
class PointerGui;
struct Pixels;

struct DesktopConfig {
  WindowConfig window;
  bool audio = true;
  // Fixed seconds per frame (tests and benchmarks); measured wall-clock time when 0.
  double fixedDeltaTime = 0;
  // Where F12 puts its screenshots (the player's data folder).
  std::filesystem::path screenshotFolder;
};

// How long frames took, in milliseconds: `cpu` is the game's update and the drawing commands,
// `frame` adds waiting for the picture to be finished and shown.
struct FrameTimes {
  std::vector<double> cpu;
  std::vector<double> frame;
};

class DesktopApp {
 public:
  explicit DesktopApp(Engine& engine);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  Status open(const DesktopConfig& config);
  void runFrame();
  bool closeRequested() const { return mWindow.closeRequested(); }

  SdlWindow& window() { return mWindow; }
  GlRenderer& renderer() { return *mRenderer; }
  CanvasPainter& painter() { return *mPainter; }
  bool hasSound() const;

  // Keeps the pixels of every following frame (before it is shown) for `lastFrame()`.
  void keepFrames(bool keep) { mKeepFrames = keep; }
  const Pixels& lastFrame() const;
  // Writes the next drawn frame to `file`.
  void requestScreenshot(std::filesystem::path file) { mScreenshotFile = std::move(file); }
  // Waits for the GPU at the end of every frame, so frame times include the drawing.
  void measureFrames(bool on) { mMeasure = on; }
  const FrameTimes& frameTimes() const { return mTimes; }

 private:
  void draw();

  Engine& mEngine;
  DesktopConfig mConfig;
  SdlWindow mWindow;
  std::unique_ptr<GlRenderer> mRenderer;
  std::unique_ptr<GuiLayer> mGui;
  std::unique_ptr<CanvasPainter> mPainter;
  std::unique_ptr<AudioDevice> mAudio;
  std::unique_ptr<PointerGui> mImmediate;
  std::unique_ptr<Pixels> mLastFrame;
  std::filesystem::path mScreenshotFile;
  bool mKeepFrames = false;
  bool mMeasure = false;
  FrameTimes mTimes;
  double mLastTick = -1;
};

}  // namespace engine
