/*
 * Collects input events as they arrive and turns them into one stable snapshot per frame. The
 * queue methods only store events; beginFrame() clears what lasts a single frame, settles the
 * touches, then replays the queue in arrival order. Held keys, axes, the mouse position and the
 * composition carry over from frame to frame until an event changes them.
 */
#include "engine/input/Input.h"

namespace engine {
namespace {
// One press or release of a key, button or mouse button: "down" and "up" last one frame.
template <class Set, class Key>
void apply(bool down, const Key& key, Set& held, Set& pressed, Set& released) {
  // Only a change of state counts, so a repeated "down" for a held key is ignored. A press and
  // release queued in the same frame leave the key in both pressed and released but not in held.
  if (down && !held.count(key)) {
    held.insert(key);
    pressed.insert(key);
  } else if (!down && held.count(key)) {
    held.erase(key);
    released.insert(key);
  }
}
}  // namespace

float Input::getAxis(std::string_view name) const {
  auto it = mAxes.find(name);
  // An axis that has never reported reads as centred.
  return it == mAxes.end() ? 0.0f : it->second;
}

void Input::queueKey(Key key, bool down) {
  mQueue.push_back({Event::Kind::Key, static_cast<int>(key), down});
}

void Input::queueMouseButton(int button, bool down) { mQueue.push_back({Event::Kind::Mouse, button, down}); }

void Input::queueMouseMove(Vec2 position) {
  Event e{Event::Kind::MouseMove};
  e.position = position;
  mQueue.push_back(e);
}

void Input::queueMouseScroll(float notches) {
  Event e{Event::Kind::Scroll};
  e.value = notches;
  mQueue.push_back(e);
}

void Input::queueButton(std::string name, bool down) {
  Event e{Event::Kind::Button, 0, down};
  e.name = std::move(name);
  mQueue.push_back(std::move(e));
}

void Input::queueAxis(std::string name, float value) {
  Event e{Event::Kind::Axis};
  e.name = std::move(name);
  e.value = value;
  mQueue.push_back(std::move(e));
}

void Input::queueTouches(std::vector<Touch> touches) {
  // Replaces rather than appends: with two calls before a frame, only the later list counts. The
  // flag tells an empty list, meaning no fingers, from no report at all.
  mQueuedTouches = std::move(touches);
  mTouchesQueued = true;
}

void Input::queueText(std::string utf8) {
  Event e{Event::Kind::Text};
  e.name = std::move(utf8);
  mQueue.push_back(std::move(e));
}

void Input::queueComposition(std::string utf8) {
  Event e{Event::Kind::Composition};
  e.name = std::move(utf8);
  mQueue.push_back(std::move(e));
}

void Input::setScreen(int width, int height, float dpi) {
  mWidth = width;
  mHeight = height;
  // Takes effect at once, not through the queue. A density of zero or less falls back to 96.
  mDpi = dpi > 0 ? dpi : 96.0f;
}

void Input::beginFrame() {
  mDown.clear();
  mUp.clear();
  mMouseDown.clear();
  mMouseUp.clear();
  mButtonsDown.clear();
  mButtonsUp.clear();
  mTyped.clear();
  mScroll = 0;
  // Touches that ended or were cancelled last frame are gone; the rest stand still unless the
  // backend reports them again.
  if (mTouchesQueued) {
    mTouches = std::move(mQueuedTouches);
    mQueuedTouches.clear();
    mTouchesQueued = false;
  } else {
    // Must run before the phases are reset below; otherwise an ended touch would turn Stationary
    // and never leave.
    std::erase_if(mTouches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : mTouches) t.phase = TouchPhase::Stationary;
  }
  for (auto& e : mQueue) {
    switch (e.kind) {
      case Event::Kind::Key:
        apply(e.down, static_cast<Key>(e.code), mHeld, mDown, mUp);
        break;
      case Event::Kind::Mouse:
        apply(e.down, e.code, mMouseHeld, mMouseDown, mMouseUp);
        break;
      case Event::Kind::MouseMove:
        mMouse = e.position;
        break;
      case Event::Kind::Scroll:
        // Adds up, so scrolls of 1 and 2 in one frame read as 3, while for mouse moves and axes
        // the last event wins.
        mScroll += e.value;
        break;
      case Event::Kind::Button:
        apply(e.down, e.name, mButtonsHeld, mButtonsDown, mButtonsUp);
        break;
      case Event::Kind::Axis:
        mAxes[e.name] = e.value;
        break;
      case Event::Kind::Text:
        mTyped += e.name;
        mComposition.clear();  // the input method committed what it composed
        break;
      case Event::Kind::Composition:
        // Replaces the whole text. Queued after a Text event in the same frame, it survives the
        // clearing done there.
        mComposition = e.name;
        break;
    }
  }
  mQueue.clear();
}

}  // namespace engine
