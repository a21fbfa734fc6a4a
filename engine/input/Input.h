// This frame's input snapshot: keys, mouse, touches with phases, named gamepad buttons and axes,
// and the screen. Backends (SDL, tests) queue events; beginFrame() applies them at the start of a
// frame, so "down" and "up" each last exactly one frame. Screen coordinates have their origin at
// the bottom-left corner, y growing upward.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key { UpArrow, DownArrow, LeftArrow, RightArrow, Escape, Space, Return, F11, F12, Backspace, PageUp, PageDown };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  bool getKey(Key key) const { return mHeld.count(key) > 0; }
  bool getKeyDown(Key key) const { return mDown.count(key) > 0; }
  bool getKeyUp(Key key) const { return mUp.count(key) > 0; }

  bool getMouseButton(int button) const { return mMouseHeld.count(button) > 0; }
  bool getMouseButtonDown(int button) const { return mMouseDown.count(button) > 0; }
  bool getMouseButtonUp(int button) const { return mMouseUp.count(button) > 0; }
  Vec2 mousePosition() const { return mMouse; }
  // How far the mouse wheel turned this frame, in notches: positive away from the player (up).
  float mouseScrollDelta() const { return mScroll; }

  int touchCount() const { return static_cast<int>(mTouches.size()); }
  const Touch& getTouch(int index) const { return mTouches.at(index); }

  // Named gamepad buttons ("XBox_A_Button") and axes ("XBox_DPad_Horizontal", -1 to 1).
  bool getButton(std::string_view name) const { return mButtonsHeld.count(std::string(name)) > 0; }
  bool getButtonDown(std::string_view name) const { return mButtonsDown.count(std::string(name)) > 0; }
  bool getButtonUp(std::string_view name) const { return mButtonsUp.count(std::string(name)) > 0; }
  float getAxis(std::string_view name) const;

  // Text typed this frame (UTF-8), for input fields.
  const std::string& typedText() const { return mTyped; }
  // What the input method is composing and has not committed yet (a Hangul syllable being
  // built): shown in the focused field, not part of its text. Kept until the method changes it.
  const std::string& compositionText() const { return mComposition; }

  int screenWidth() const { return mWidth; }
  int screenHeight() const { return mHeight; }
  float screenDpi() const { return mDpi; }

  // Event queue, applied by the next beginFrame().
  void queueKey(Key key, bool down);
  void queueMouseButton(int button, bool down);
  void queueMouseMove(Vec2 position);
  void queueMouseScroll(float notches);
  void queueButton(std::string name, bool down);
  void queueAxis(std::string name, float value);
  // The touches as they stand in the coming frame (a backend passes every live touch each frame).
  void queueTouches(std::vector<Touch> touches);
  void queueText(std::string utf8);
  // The input method's unfinished text as it now stands (empty when it has none).
  void queueComposition(std::string utf8);
  void setScreen(int width, int height, float dpi);

  void beginFrame();

 private:
  struct Event {
    enum class Kind { Key, Mouse, MouseMove, Scroll, Button, Axis, Text, Composition } kind;
    int code = 0;
    bool down = false;
    Vec2 position;
    std::string name;
    float value = 0;
  };
  std::vector<Event> mQueue;
  std::vector<Touch> mQueuedTouches;
  bool mTouchesQueued = false;

  std::set<Key> mHeld, mDown, mUp;
  std::set<int> mMouseHeld, mMouseDown, mMouseUp;
  std::set<std::string, std::less<>> mButtonsHeld, mButtonsDown, mButtonsUp;
  std::map<std::string, float, std::less<>> mAxes;
  std::vector<Touch> mTouches;
  std::string mTyped;
  std::string mComposition;
  Vec2 mMouse;
  float mScroll = 0;
  int mWidth = 1080;
  int mHeight = 1920;
  float mDpi = 96;
};

}  // namespace engine
