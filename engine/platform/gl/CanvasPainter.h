// Draws the interface controls of the world with Dear ImGui, in the object tree's order and only
// the active ones: images, raw images (render textures), texts, buttons with hover and press,
// toggles, sliders (highlighted ones glow) and input fields with typed text and the
// input method's unfinished text. It also turns the pointer into clicks: a press that begins on
// a control and is released on it presses it. The immediate-mode interface's record is drawn on
// top.
#pragma once

#include "engine/platform/gl/GlImages.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/CanvasLayout.h"

struct ImFont;

namespace engine {

class World;
class Input;
class GuiLayer;
class GlRenderer;
class RecordingGui;
class InputField;

// How a text is laid out in a box: the font size it is drawn at (shrunk from the size asked for
// until it fits, down to half), its extent at that size, and whether it fits.
struct TextFit {
  float size = 0, width = 0, height = 0;
  bool fits = true;
};
TextFit fitText(ImFont* font, float size, float width, float height, std::string_view text, bool wrapText);

class CanvasPainter {
 public:
  CanvasPainter(GuiLayer& gui, GlRenderer& renderer) : mGui(gui), mRenderer(renderer) {}

  // Draws and handles this frame's pointer; listeners run after everything was drawn.
  void paint(World& world, const Input& input, RecordingGui* immediate);

  // Told when an input field gains or loses the focus, with its rectangle (for the IME).
  std::function<void(bool, const ScreenRect&)> onTextInput;

  // Controls drawn in the last frame (for tests).
  int drawnControls() const { return mDrawn; }
  // Texts of the last frame that did not fit their boxes even at their smallest size.
  const std::vector<Ref<Object>>& overflowingTexts() const { return mOverflowing; }
  // Every text drawn in the last frame, in drawing order (the interface's own texts, what the
  // input fields hold, the immediate labels).
  const std::vector<std::string>& drawnTexts() const { return mTexts; }
  // Where an interactive control was drawn in the last frame, in pixels from the top-left.
  std::optional<ScreenRect> controlRect(const Object& o) const;

 private:
  enum class Kind { Button, Toggle, Slider, InputField, Blocker };
  struct Target {
    Object* object;
    Kind kind;
    ScreenRect rect;
  };

  void paintObject(Object& o, const ScreenRect& parent, const CanvasLayout& layout, float time);
  void paintImmediate(RecordingGui& gui, const CanvasLayout& layout);
  void handlePointer(const Input& input, const CanvasLayout& layout);
  void handleTyping(const Input& input);
  bool isHovered(const Object& o) const { return mHover.get() == &o; }
  bool isPressed(const Object& o) const { return mPressed.get() == &o; }

  GuiLayer& mGui;
  GlRenderer& mRenderer;
  GlImages mImages{mRenderer};
  std::vector<Target> mTargets;  // interactive controls of this frame, bottom to top
  Ref<Object> mHover;
  Ref<Object> mPressed;
  Ref<Object> mFocused;
  std::vector<std::function<void()>> mActions;
  std::string mComposition;  // the input method's unfinished text this frame
  std::vector<Ref<Object>> mOverflowing;
  std::vector<std::string> mTexts;
  int mDrawn = 0;
};

}  // namespace engine
