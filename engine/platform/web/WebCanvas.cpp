/*
 * Measures the page's canvas and derives its drawing-buffer size from the layout size and the
 * clamped pixel ratio; the cap is the only state kept between calls.
 */
#include "engine/platform/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace engine::web {
namespace {

constexpr const char* kCanvas = "#canvas";
float gCap = 2.0f;

}  // namespace

float canvasPixelRatio() {
  const double device = emscripten_get_device_pixel_ratio();
  return std::clamp(static_cast<float>(device > 0 ? device : 1.0), 1.0f, gCap);
}

// canvasPixelRatio clamps between 1 and this cap, and std::clamp is undefined when its upper bound
// is below the lower one.
void setPixelRatioCap(float cap) { gCap = std::max(1.0f, cap); }

CanvasSize fitCanvas() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  CanvasSize size;
  size.cssWidth = std::max(1, static_cast<int>(std::lround(w)));
  size.cssHeight = std::max(1, static_cast<int>(std::lround(h)));
  const float ratio = canvasPixelRatio();
  // Scales the unrounded layout size: 100.4 CSS pixels at ratio 2 give 201, not 200.
  size.pixelWidth = std::max(1, static_cast<int>(std::lround(w * ratio)));
  size.pixelHeight = std::max(1, static_cast<int>(std::lround(h * ratio)));
  return size;
}

void setCanvasPixels(int width, int height) {
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  // Setting a canvas's size clears its drawing, even when the size stays the same.
  if (w != width || h != height) emscripten_set_canvas_element_size(kCanvas, width, height);
}

bool canvasChanged(int pixelWidth, int pixelHeight) {
  const CanvasSize size = fitCanvas();
  return size.pixelWidth != pixelWidth || size.pixelHeight != pixelHeight;
}

}  // namespace engine::web
