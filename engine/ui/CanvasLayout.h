// Where the interface's controls land on the screen. Scenes are laid out on a 1080 x 1920
// canvas. In portrait the canvas is scaled to fit the window whole; a landscape window keeps at
// least kLandscapeHeight canvas pixels of height (so its texts stay readable) and gets a much wider
// canvas, which the scene's anchors use. Each RectTransform is placed in its parent's rectangle
// by its anchors, pivot, position and size. The immediate-mode interface's rectangles keep the
// whole 1080 x 1920 canvas, fitted and centred.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class RectTransform;

// A rectangle in screen pixels with the origin at the top-left corner, y growing downward.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 topLeftPoint) const {
    return topLeftPoint.x >= x && topLeftPoint.x < x + w && topLeftPoint.y >= y && topLeftPoint.y < y + h;
  }
  bool overlaps(const ScreenRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class CanvasLayout {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;
  static constexpr float kLandscapeHeight = 1200;

  CanvasLayout(int screenWidth, int screenHeight);

  // Screen pixels per canvas pixel.
  float scale() const { return mScale; }
  // Screen pixels per canvas pixel for `rect`: the canvas's scale times the content scale of the
  // control and of every control it lies in.
  float scaleOf(const RectTransform& rect) const;
  // The whole screen as the root controls' parent.
  ScreenRect screen() const { return {0, 0, mWidth, mHeight}; }
  // `rect` placed inside `parent`.
  ScreenRect place(const RectTransform& rect, const ScreenRect& parent) const;
  // A rectangle given in canvas pixels from the canvas's top-left corner (the immediate-mode
  // interface's coordinates), centred on the screen when the canvas is narrower or shorter.
  ScreenRect fromCanvas(float left, float top, float width, float height) const;
  // A pointer position of the input (origin bottom-left) with the origin at the top-left.
  Vec2 toTopLeft(Vec2 bottomLeftPoint) const { return {bottomLeftPoint.x, mHeight - bottomLeftPoint.y}; }

 private:
  float mWidth;
  float mHeight;
  float mScale;
  float mFitScale;  // the whole reference canvas on the screen
};

}  // namespace engine
