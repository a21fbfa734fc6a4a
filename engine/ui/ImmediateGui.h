// An immediate-mode interface for screens drawn from code each frame (the stand-alone board's
// overlay): labels, buttons, sliders and pictures in rectangles of the 1080 x 1920 canvas.
// Every call is recorded for the frame; the window backend draws the record, and the headless
// backend keeps it for tests to read. The pointer version answers buttons and sliders from the
// engine's input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Input;

// Canvas pixels from the canvas's top-left corner.
struct GuiRect {
  float left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

class ImmediateGui {
 public:
  struct Call {
    enum class Kind { Label, Button, Slider, Texture } kind;
    GuiRect rect;
    std::string text;  // label text, button caption or texture name
    int fontSize = 40;
    Color color = Color::white();
    float value = 0, minValue = 0, maxValue = 1;
  };

  virtual ~ImmediateGui() = default;

  void label(const GuiRect& r, std::string_view text, int fontSize = 40, Color color = Color::white());
  // True in the frame the button is clicked.
  bool button(const GuiRect& r, std::string_view caption);
  // The slider's value after this frame's dragging.
  float slider(const GuiRect& r, float value, float minValue, float maxValue);
  void texture(const GuiRect& r, std::string_view name);

  // This frame's calls in order; the backend clears them after drawing.
  const std::vector<Call>& calls() const { return mCalls; }
  void clear() { mCalls.clear(); }

  // The interface screens draw into: the backend's, or a recording one when none is set.
  static ImmediateGui& current();
  static void setCurrent(ImmediateGui* gui);

 protected:
  virtual bool clicked(const GuiRect& r, std::string_view caption) = 0;
  virtual float dragged(const GuiRect& r, float value, float minValue, float maxValue) = 0;

 private:
  std::vector<Call> mCalls;
};

// Records the calls; buttons and sliders answer what a test arranged.
class RecordingImmediateGui : public ImmediateGui {
 public:
  // The next button with this caption reports one click.
  void clickNext(std::string caption) { mClicks.push_back(std::move(caption)); }
  // The next slider call returns this value.
  void dragNext(float value) {
    mDrag = value;
    mHasDrag = true;
  }

 protected:
  bool clicked(const GuiRect& r, std::string_view caption) override;
  float dragged(const GuiRect& r, float value, float minValue, float maxValue) override;

 private:
  std::vector<std::string> mClicks;
  float mDrag = 0;
  bool mHasDrag = false;
};

// Answers from the pointer: a button is clicked when a press that began inside it is released
// inside it; a slider follows a press that began on it.
class PointerImmediateGui : public ImmediateGui {
 public:
  explicit PointerImmediateGui(const Input& input) : mInput(input) {}

 protected:
  bool clicked(const GuiRect& r, std::string_view caption) override;
  float dragged(const GuiRect& r, float value, float minValue, float maxValue) override;

 private:
  const Input& mInput;
  GuiRect mPressed;
  bool mHasPress = false;
};

}  // namespace engine
