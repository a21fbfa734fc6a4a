/*
 * Converts anchored controls and reference-canvas rectangles to screen pixels. The constructor
 * fixes two scales from the window's size: place uses one through scaleOf, fromCanvas the other. A
 * control needs its parent's finished rectangle, so placement runs from screen() down.
 */
#include "engine/ui/CanvasLayout.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/Controls.h"

namespace engine {

// Sizes are raised to at least 1, which keeps both scales above zero. A 1920 x 1080 window gives
// mScale 0.9 and mFitScale 0.5625.
CanvasLayout::CanvasLayout(int screenWidth, int screenHeight)
    : mWidth(static_cast<float>(std::max(1, screenWidth))),
      mHeight(static_cast<float>(std::max(1, screenHeight))),
      mScale(std::min(mWidth / kReferenceWidth, mHeight / kLandscapeHeight)),
      mFitScale(std::min(mWidth / kReferenceWidth, mHeight / kReferenceHeight)) {}

float CanvasLayout::scaleOf(const RectTransform& rect) const {
  float k = rect.contentScale;
  if (!rect.attached()) return mScale * k;
  for (const Object* o = rect.object().transform().parent(); o; o = o->transform().parent()) {
    if (const auto* r = o->getComponent<RectTransform>()) k *= r->contentScale;
  }
  return mScale * k;
}

ScreenRect CanvasLayout::place(const RectTransform& r, const ScreenRect& parent) const {
  // Anchors and positions count upward from the parent's bottom-left corner, as the scenes
  // describe them; the result is flipped to the screen's top-left origin at the end.
  const Vec2 anchorMin{parent.w * r.anchorMin.x, parent.h * r.anchorMin.y};
  const Vec2 anchorMax{parent.w * r.anchorMax.x, parent.h * r.anchorMax.y};
  const float scale = scaleOf(r);
  // The anchor span is already in screen pixels, so only sizeDelta is scaled; with equal anchors
  // it alone sets the size.
  const Vec2 size = (anchorMax - anchorMin) + r.sizeDelta * scale;
  const Vec2 pivotAt = anchorMin + Vec2{(anchorMax.x - anchorMin.x) * r.pivot.x, (anchorMax.y - anchorMin.y) * r.pivot.y} +
                       r.anchoredPosition * scale;
  const Vec2 min{pivotAt.x - size.x * r.pivot.x, pivotAt.y - size.y * r.pivot.y};
  // With a parent 1000 high at y 0, a control 200 high whose bottom is at 100 gets y 700.
  return {parent.x + min.x, parent.y + parent.h - (min.y + size.y), size.x, size.y};
}

ScreenRect CanvasLayout::fromCanvas(float left, float top, float width, float height) const {
  const float offsetX = (mWidth - kReferenceWidth * mFitScale) / 2;
  const float offsetY = (mHeight - kReferenceHeight * mFitScale) / 2;
  return {offsetX + left * mFitScale, offsetY + top * mFitScale, width * mFitScale, height * mFitScale};
}

}  // namespace engine
