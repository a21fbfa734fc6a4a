// The desktop backend of one run: the window, the renderer, the interface layer and the sound
// device, hooked into the engine's frame. A frame is: read the devices, run the game, draw the
// 3D world, draw the interface (which also turns clicks into presses), show the picture. The sound
// device is fed by the engine's mixer.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Status.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace engine {

class Engine;
class GlRenderer;
class GuiLayer;
class CanvasPainter;
class AudioDevice;
class PointerGui;
struct Pixels;

class DesktopApp : public Desktop, public platform::Renderer {
 public:
  explicit DesktopApp(Engine& engine);
  ~DesktopApp() override;
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  Status open(const DesktopConfig& config) override;
  void runFrame() override;
  bool closeRequested() const override { return mWindow.closeRequested(); }
  // Draws the 3D world, then the interface (which also turns clicks into presses).
  void draw(World& world) override;

  SdlWindow& window() { return mWindow; }
  GlRenderer& renderer() { return *mRenderer; }
  CanvasPainter& painter() { return *mPainter; }
  GuiLayer& gui() { return *mGui; }

  // Keeps the pixels of every following frame (before it is shown) for `lastFrame()`.
  void keepFrames(bool keep) { mKeepFrames = keep; }
  const Pixels& lastFrame() const;
  // Writes the next drawn frame to `file`.
  void requestScreenshot(std::filesystem::path file) override { mScreenshotFile = std::move(file); }
  void measureFrames(bool on) override { mMeasure = on; }
  const FrameTimes& frameTimes() const override { return mTimes; }
  std::vector<std::string> drawnTexts() const override;
  std::optional<ScreenRect> drawnRect(const Object& object) const override;

 private:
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
