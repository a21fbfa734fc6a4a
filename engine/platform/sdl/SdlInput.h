// Turns SDL events into the engine's input: keys, the mouse with its origin at the bottom-left,
// touch fingers with their phases, game controllers under the named buttons and axes the game
// reads, and typed text. Owned by the window.
#pragma once

#include <map>
#include <vector>

#include "engine/input/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Window size in screen points and drawable size in pixels: SDL reports the mouse in points,
  // the game reads pixels.
  void setGeometry(int windowW, int windowH, int drawableW, int drawableH);
  // Queues what the event means; returns false for events it does not handle.
  bool handle(const SDL_Event& event, Input& input);
  // Queues this frame's touches (every live finger with its phase) after all events were read.
  void finishFrame(Input& input);

  // Opens every controller already plugged in (later ones arrive as events).
  void openControllers();

 private:
  Vec2 toPixels(float x, float y) const;
  void setDPadAxes(Input& input, _SDL_GameController* pad);

  int mWindowW = 1, mWindowH = 1, mDrawableW = 1, mDrawableH = 1;
  std::map<long long, Touch> mFingers;  // live fingers by SDL finger id
  bool mTouchesChanged = false;
  std::map<int, _SDL_GameController*> mControllers;  // by joystick instance id
  int mNextFingerId = 0;
};

}  // namespace engine
