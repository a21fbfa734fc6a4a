/*
 * Runs controls that exist only as calls: each one records what to draw and, where it takes input,
 * answers at once. RecordingGui answers from queued clicks and drags; PointerGui answers from the
 * mouse and still records through RecordingGui. A control's only identity is its rectangle, so a
 * press is remembered as a rectangle and its release is matched by equality. A control must
 * therefore keep the same rectangle while it is held.
 */
#include "engine/ui/ImmediateGui.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {

void paintGui(World& world, ImmediateGui& gui) {
  for (GuiBehaviour* b : world.findObjectsOfType<GuiBehaviour>()) {
    if (b->isActiveAndEnabled()) b->onGUI(gui);
  }
}

// A canvas without a positive size falls back to the reference one. An 800 x 600 canvas on a 1920
// x 1080 screen gets scale 1.8 and side margins of 240.
CanvasFit fitCanvas(Vec2 canvas, float screenWidth, float screenHeight) {
  if (canvas.x <= 0 || canvas.y <= 0) canvas = {CanvasLayout::kReferenceWidth, CanvasLayout::kReferenceHeight};
  const float width = std::max(1.0f, screenWidth);
  const float height = std::max(1.0f, screenHeight);
  CanvasFit fit;
  fit.scale = std::min(width / canvas.x, height / canvas.y);
  fit.offsetX = (width - canvas.x * fit.scale) / 2;
  fit.offsetY = (height - canvas.y * fit.scale) / 2;
  return fit;
}

void RecordingGui::beginCanvas(float width, float height) { mCanvas = {width, height}; }

void RecordingGui::label(CanvasRect rect, std::string_view text, const GuiStyle& style) {
  mCalls.push_back({Call::Kind::Label, rect, std::string(text), style});
}

// Uses up one queued click, so a click answers a single call; the rectangle must equal the queued
// one, not merely overlap it.
bool RecordingGui::takeClick(CanvasRect rect) {
  auto it = std::find(mClicks.begin(), mClicks.end(), rect);
  if (it == mClicks.end()) return false;
  mClicks.erase(it);
  return true;
}

bool RecordingGui::button(CanvasRect rect, std::string_view caption, const GuiStyle& style) {
  mCalls.push_back({Call::Kind::Button, rect, std::string(caption), style});
  return takeClick(rect);
}

bool RecordingGui::textureButton(CanvasRect rect, std::string_view texture) {
  mCalls.push_back({Call::Kind::TextureButton, rect, std::string(texture), {}});
  return takeClick(rect);
}

float RecordingGui::horizontalSlider(CanvasRect rect, float value, float min, float max) {
  for (auto it = mDrags.begin(); it != mDrags.end(); ++it) {
    if (it->first == rect) {
      value = std::clamp(it->second, min, max);
      // Erasing invalidates the iterator, so the loop has to end here; further drags queued for
      // this rectangle wait for later calls.
      mDrags.erase(it);
      break;
    }
  }
  Call c{Call::Kind::Slider, rect, {}, {}};
  c.value = value;
  c.min = min;
  c.max = max;
  mCalls.push_back(c);
  return value;
}

void RecordingGui::texture(CanvasRect rect, std::string_view texture, float alpha) {
  Call c{Call::Kind::Texture, rect, std::string(texture), {}};
  c.alpha = alpha;
  mCalls.push_back(c);
}

const RecordingGui::Call* RecordingGui::find(std::string_view text) const {
  for (const auto& c : mCalls) {
    if (c.text == text) return &c;
  }
  return nullptr;
}

const RecordingGui::Call* RecordingGui::at(CanvasRect rect) const {
  for (const auto& c : mCalls) {
    if (c.rect == rect) return &c;
  }
  return nullptr;
}

ScreenRect PointerGui::onScreen(CanvasRect r) const {
  return fitCanvas(canvas(), static_cast<float>(mInput.screenWidth()), static_cast<float>(mInput.screenHeight())).place(r);
}

bool PointerGui::pressedInside(CanvasRect r) const {
  const CanvasLayout layout(mInput.screenWidth(), mInput.screenHeight());
  return onScreen(r).contains(layout.toTopLeft(mInput.mousePosition()));
}

// A click needs the button to go down and come up inside the same rectangle. Releasing outside
// still clears the press but returns false.
bool PointerGui::clicked(CanvasRect r) {
  if (mInput.getMouseButtonDown(0) && pressedInside(r)) {
    mPressed = r;
    mHasPress = true;
  }
  if (!mInput.getMouseButtonUp(0) || !mHasPress || !(mPressed == r)) return false;
  mHasPress = false;
  return pressedInside(r);
}

bool PointerGui::button(CanvasRect rect, std::string_view caption, const GuiStyle& style) {
  // The recorder's own answer is dropped, so the mouse alone decides.
  RecordingGui::button(rect, caption, style);
  return clicked(rect);
}

bool PointerGui::textureButton(CanvasRect rect, std::string_view texture) {
  RecordingGui::textureButton(rect, texture);
  return clicked(rect);
}

float PointerGui::horizontalSlider(CanvasRect r, float value, float min, float max) {
  if (mInput.getMouseButtonDown(0) && pressedInside(r)) {
    mPressed = r;
    mHasPress = true;
  }
  // The release frame counts too, so the final pointer position is taken before the press is
  // cleared. The pointer may leave the rectangle during the drag.
  if (mHasPress && mPressed == r && (mInput.getMouseButton(0) || mInput.getMouseButtonUp(0))) {
    const ScreenRect s = onScreen(r);
    // For a slider 200 pixels wide at x 100 with range 0 to 10, a pointer at 150 gives t 0.25 and
    // value 2.5.
    const float t = s.w > 0 ? std::clamp((mInput.mousePosition().x - s.x) / s.w, 0.0f, 1.0f) : 0.0f;
    value = min + (max - min) * t;
    if (mInput.getMouseButtonUp(0)) mHasPress = false;
  }
  // Recording comes last so that the call holds the value after the drag.
  return RecordingGui::horizontalSlider(r, value, min, max);
}

}  // namespace engine
