// The desktop backend of one run, as the application starts it: a window, its renderer and the
// sound device on one engine. Which backend a build has is decided at run time: createDesktop
// answers null in a build without the window.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Status.h"
#include "engine/platform/Window.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {

class Engine;
class Object;

struct DesktopConfig {
  WindowConfig window;
  bool audio = true;
  // Fixed seconds per frame (tests and benchmarks); measured wall-clock time when 0.
  double fixedDeltaTime = 0;
  // Where F12 puts its screenshots (the player's data folder).
  std::filesystem::path screenshotFolder;
  // Links the game opens go to the desktop's own handler (the game turns this on; tests leave
  // the desktop alone).
  bool openLinks = false;
};

// How long frames took, in milliseconds: `cpu` is the game's update and the drawing commands,
// `frame` adds waiting for the picture to be finished and shown.
struct FrameTimes {
  std::vector<double> cpu;
  std::vector<double> frame;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Opens the window on the engine; the message says what is missing.
  virtual Status open(const DesktopConfig& config) = 0;
  // One frame: the engine's frame, the sound, the picture shown.
  virtual void runFrame() = 0;
  virtual bool closeRequested() const = 0;
  // Writes the next drawn frame to `file`.
  virtual void requestScreenshot(std::filesystem::path file) = 0;
  // Waits for the GPU at the end of every frame, so frame times include the drawing.
  virtual void measureFrames(bool on) = 0;
  virtual const FrameTimes& frameTimes() const = 0;
  // Every text drawn in the last frame, in drawing order.
  virtual std::vector<std::string> drawnTexts() const = 0;
  // Where `object`'s control was drawn in the last frame, in the drawing's pixels (origin top
  // left); nothing when it was not drawn.
  virtual std::optional<ScreenRect> drawnRect(const Object& object) const = 0;
};

// The SDL window with the OpenGL renderer on `engine`, or null when this build has no window.
std::unique_ptr<Desktop> createDesktop(Engine& engine);

}  // namespace engine
