// Immediate-mode interface drawing: a behaviour that paints its own overlay every frame calls
// these in its onGUI pass. The window backend draws them (with ImGui); RecordingGui keeps the
// calls so tests can read what was shown and click by rectangle.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {

// A rectangle on the reference canvas given to beginCanvas: left, top, width, height in canvas
// pixels, origin at the top-left corner, y growing downward.
struct CanvasRect {
  float left = 0, top = 0, width = 0, height = 0;
  bool operator==(const CanvasRect&) const = default;
};

struct GuiStyle {
  int fontSize = 14;  // canvas pixels
  bool bold = false;
  Color color = Color::black();
  // A rounded box behind a label, or a button's face; none (a button: the default face) while
  // transparent.
  Color fill{0, 0, 0, 0};
  bool shadow = true;  // a soft dark copy under the text, for text over pictures
};

// Where a canvas given to beginCanvas lands on a screen: fitted whole with one scale for both
// axes and centred. A canvas of the screen's own shape fills it.
struct CanvasFit {
  float scale = 1, offsetX = 0, offsetY = 0;
  ScreenRect place(CanvasRect r) const {
    return {offsetX + r.left * scale, offsetY + r.top * scale, r.width * scale, r.height * scale};
  }
};
// An empty canvas (no beginCanvas yet) stands for the 1080 x 1920 reference.
CanvasFit fitCanvas(Vec2 canvas, float screenWidth, float screenHeight);

class ImmediateGui {
 public:
  virtual ~ImmediateGui() = default;
  // The canvas of the coming calls, fitted whole to the screen and centred (fitCanvas); a
  // behaviour that lays out for the screen's shape passes a canvas of that shape.
  virtual void beginCanvas(float width, float height) = 0;
  virtual void label(CanvasRect rect, std::string_view text, const GuiStyle& style) = 0;
  // True in the pass in which the button was clicked. The style's fill colours its face and its
  // colour the caption (a transparent fill: the default face).
  virtual bool button(CanvasRect rect, std::string_view caption, const GuiStyle& style) = 0;
  bool button(CanvasRect rect, std::string_view caption) { return button(rect, caption, GuiStyle{}); }
  virtual bool textureButton(CanvasRect rect, std::string_view texture) = 0;
  // Returns the value after this pass's dragging.
  virtual float horizontalSlider(CanvasRect rect, float value, float min, float max) = 0;
  virtual void texture(CanvasRect rect, std::string_view texture, float alpha) = 0;
};

// A behaviour with an immediate-mode overlay; the backend calls onGUI once per painted frame
// while the behaviour is active and enabled.
class GuiBehaviour : public Behaviour {
 public:
  virtual void onGUI(ImmediateGui& gui) = 0;
};

// Paints every active GuiBehaviour of `world` with `gui` (the backends call this).
class World;
void paintGui(World& world, ImmediateGui& gui);

// Keeps the calls of the last pass. Clicks and slider drags are scripted by rectangle and take
// effect in the next pass.
class RecordingGui : public ImmediateGui {
 public:
  struct Call {
    enum class Kind { Label, Button, TextureButton, Slider, Texture } kind;
    CanvasRect rect;
    std::string text;  // label text, caption or texture name
    GuiStyle style;
    float value = 0, min = 0, max = 0, alpha = 1;
  };

  void beginCanvas(float width, float height) override;
  void label(CanvasRect rect, std::string_view text, const GuiStyle& style) override;
  using ImmediateGui::button;
  bool button(CanvasRect rect, std::string_view caption, const GuiStyle& style) override;
  bool textureButton(CanvasRect rect, std::string_view texture) override;
  float horizontalSlider(CanvasRect rect, float value, float min, float max) override;
  void texture(CanvasRect rect, std::string_view texture, float alpha) override;

  // Clears the record; call before a pass.
  void beginPass() { mCalls.clear(); }
  const std::vector<Call>& calls() const { return mCalls; }
  // The first call whose text is `text`, if any.
  const Call* find(std::string_view text) const;
  const Call* at(CanvasRect rect) const;
  void clickAt(CanvasRect rect) { mClicks.push_back(rect); }
  void dragSliderAt(CanvasRect rect, float value) { mDrags.push_back({rect, value}); }
  Vec2 canvas() const { return mCanvas; }

 private:
  bool takeClick(CanvasRect rect);
  std::vector<Call> mCalls;
  std::vector<CanvasRect> mClicks;
  std::vector<std::pair<CanvasRect, float>> mDrags;
  Vec2 mCanvas;
};

class Input;

// The window's version: buttons and sliders answer from the pointer (a button is clicked when a
// press that began inside it is released inside it; a slider follows a press that began on it),
// and the calls stay recorded for the window to draw.
class PointerGui : public RecordingGui {
 public:
  explicit PointerGui(const Input& input) : mInput(input) {}
  using ImmediateGui::button;
  bool button(CanvasRect rect, std::string_view caption, const GuiStyle& style) override;
  bool textureButton(CanvasRect rect, std::string_view texture) override;
  float horizontalSlider(CanvasRect rect, float value, float min, float max) override;

 private:
  ScreenRect onScreen(CanvasRect rect) const;
  bool pressedInside(CanvasRect rect) const;
  bool clicked(CanvasRect rect);
  const Input& mInput;
  CanvasRect mPressed;
  bool mHasPress = false;
};

}  // namespace engine
