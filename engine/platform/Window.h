// The window the game runs in, as the engine's frame uses it: it turns the system's events into
// the input snapshot, shows each drawn frame and tells when the player closes it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/AppInfo.h"

namespace engine {

class Input;

struct WindowConfig {
  std::string title = appInfo().title;
  // A phone-shaped window by default; the game also lays itself out for landscape.
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // benchmarks and tests may draw without showing the window
};

// The platform's interfaces live in their own namespace: engine::Renderer is the mesh component.
namespace platform {

class Window {
 public:
  virtual ~Window() = default;
  // Reads every pending event into `input`, queued for the coming frame's snapshot.
  virtual void pumpEvents(Input& input) = 0;
  // Shows what was drawn since the last call.
  virtual void present() = 0;
  virtual bool closeRequested() const = 0;
};

// No window: no events, nothing shown, never closed (tests, tools, servers without a display).
std::unique_ptr<Window> createHeadlessWindow();

}  // namespace platform
}  // namespace engine
