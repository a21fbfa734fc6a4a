// The page's canvas, which the game draws on in the browser: its size as the page lays it out
// (CSS pixels) and the size of its drawing buffer, at the device's pixel ratio up to a cap that
// keeps a phone's frame time in hand.
#pragma once

namespace engine::web {

struct CanvasSize {
  int cssWidth = 0;
  int cssHeight = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

// Drawing-buffer pixels per CSS pixel: the device's ratio, never above the cap.
float canvasPixelRatio();
// The highest ratio drawn at (2 unless the page asks otherwise); at least 1.
void setPixelRatioCap(float cap);
// The canvas's layout size and the drawing buffer that fits it.
CanvasSize fitCanvas();
void setCanvasPixels(int width, int height);
// Whether the page has resized the canvas (or the ratio changed) since it last drew at the size
// given.
bool canvasChanged(int pixelWidth, int pixelHeight);

}  // namespace engine::web
