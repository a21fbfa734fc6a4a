#include "engine/ui/ImmediateGui.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {
namespace {
ImmediateGui* gCurrent = nullptr;
}

ImmediateGui& ImmediateGui::current() {
  static RecordingImmediateGui headless;
  return gCurrent ? *gCurrent : headless;
}

void ImmediateGui::setCurrent(ImmediateGui* gui) { gCurrent = gui; }

void ImmediateGui::label(const GuiRect& r, std::string_view text, int fontSize, Color color) {
  mCalls.push_back({Call::Kind::Label, r, std::string(text), fontSize, color});
}

bool ImmediateGui::button(const GuiRect& r, std::string_view caption) {
  mCalls.push_back({Call::Kind::Button, r, std::string(caption)});
  return clicked(r, caption);
}

float ImmediateGui::slider(const GuiRect& r, float value, float minValue, float maxValue) {
  const float v = std::clamp(dragged(r, value, minValue, maxValue), std::min(minValue, maxValue), std::max(minValue, maxValue));
  Call c{Call::Kind::Slider, r};
  c.value = v;
  c.minValue = minValue;
  c.maxValue = maxValue;
  mCalls.push_back(c);
  return v;
}

void ImmediateGui::texture(const GuiRect& r, std::string_view name) {
  mCalls.push_back({Call::Kind::Texture, r, std::string(name)});
}

bool RecordingImmediateGui::clicked(const GuiRect&, std::string_view caption) {
  auto it = std::find(mClicks.begin(), mClicks.end(), caption);
  if (it == mClicks.end()) return false;
  mClicks.erase(it);
  return true;
}

float RecordingImmediateGui::dragged(const GuiRect&, float value, float, float) {
  if (!mHasDrag) return value;
  mHasDrag = false;
  return mDrag;
}

namespace {
bool inside(const Input& in, const GuiRect& r) {
  const CanvasLayout layout(in.screenWidth(), in.screenHeight());
  return layout.fromCanvas(r.left, r.top, r.width, r.height).contains(layout.toTopLeft(in.mousePosition()));
}
}  // namespace

bool PointerImmediateGui::clicked(const GuiRect& r, std::string_view) {
  if (mInput.getMouseButtonDown(0) && inside(mInput, r)) {
    mPressed = r;
    mHasPress = true;
  }
  if (!mInput.getMouseButtonUp(0) || !mHasPress || !(mPressed == r)) return false;
  mHasPress = false;
  return inside(mInput, r);
}

float PointerImmediateGui::dragged(const GuiRect& r, float value, float minValue, float maxValue) {
  if (mInput.getMouseButtonDown(0) && inside(mInput, r)) {
    mPressed = r;
    mHasPress = true;
  }
  if (!mHasPress || !(mPressed == r)) return value;
  if (!mInput.getMouseButton(0) && !mInput.getMouseButtonUp(0)) {
    mHasPress = false;
    return value;
  }
  const CanvasLayout layout(mInput.screenWidth(), mInput.screenHeight());
  const ScreenRect s = layout.fromCanvas(r.left, r.top, r.width, r.height);
  const float t = s.w > 0 ? std::clamp((mInput.mousePosition().x - s.x) / s.w, 0.0f, 1.0f) : 0.0f;
  if (mInput.getMouseButtonUp(0)) mHasPress = false;
  return minValue + (maxValue - minValue) * t;
}

}  // namespace engine
