// The desktop window: an SDL2 window with an OpenGL 3.3 core context, vsync and HiDPI drawing.
// It turns SDL's events into the engine's input snapshot, toggles fullscreen on F11 and reports
// the application's lifecycle (minimised, focus, close) to its owner.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Status.h"
#include "engine/platform/Window.h"

namespace engine {

class Input;
class SdlInput;

class SdlWindow : public platform::Window {
 public:
  SdlWindow();
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window and its OpenGL 3.3 core context. The message names what is missing.
  Status open(const WindowConfig& config);

  // Reads every pending event into `input` (keys, mouse, touches, gamepads, typed text, the
  // screen's size and DPI).
  void pumpEvents(Input& input) override;
  void present() override;

  // Size of the drawable in pixels (larger than the window on HiDPI screens).
  int drawableWidth() const { return mDrawableWidth; }
  int drawableHeight() const { return mDrawableHeight; }
  float dpi() const { return mDpi; }
  void toggleFullscreen();

  bool closeRequested() const override { return mCloseRequested; }
  // Called with true when the window is minimised or loses focus, false when it comes back.
  std::function<void(bool)> onPause;
  // Called when F12 asks for a screenshot.
  std::function<void()> onScreenshot;

  // Text input for input fields: on while a field has the focus; `rect` places the IME's box.
  void setTextInput(bool on, int x, int y, int w, int h);

 private:
  void updateSize();
  void setPaused(bool paused);

  struct SdlHandles;
  std::unique_ptr<SdlHandles> mSdl;
  std::unique_ptr<SdlInput> mInput;
  int mDrawableWidth = 0;
  int mDrawableHeight = 0;
  float mDpi = 96;
  bool mCloseRequested = false;
  bool mPaused = false;
  bool mMinimised = false;
  bool mFocusLost = false;
  bool mTextInput = false;
};

}  // namespace engine
