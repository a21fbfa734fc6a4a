// Interface controls as plain data plus listeners. The window backend draws them and turns
// pointer clicks into presses; tests press them directly.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Event.h"

namespace engine {

// Placement of a control in its parent's rectangle, in canvas pixels (the canvas is the
// reference resolution the scene was laid out for). Anchors are fractions of the parent.
class RectTransform : public Behaviour {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  // This control and everything in it at this share of the canvas's scale (sizes, offsets and
  // texts): a card of a fixed design that must fit a smaller room.
  float contentScale = 1;
};

class World;
class Object;

// A new control of fixed `size` whose `anchor` point (a fraction of its own and of its parent's
// rectangle, y upward) sits `offset` canvas pixels from the parent's.
Object& createPinned(World& world, Object& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size);
// A new control covering the part of its parent from the fractions `anchorMin` to `anchorMax`.
Object& createSpanning(World& world, Object& parent, const std::string& name, Vec2 anchorMin = {0, 0},
                       Vec2 anchorMax = {1, 1});

enum class TextAlign { Left, Center, Right };

class Text : public Behaviour {
 public:
  std::string text;
  std::string font;  // resource path of the font; empty draws with the default font
  Color color = Color::black();
  int fontSize = 14;
  bool bold = false;
  TextAlign alignment = TextAlign::Center;
};

class Image : public Behaviour {
 public:
  std::string sprite;  // resource path of the picture ("Textures/UI/Lock"); empty draws a plain rectangle
  Color color = Color::white();  // tints the picture
  float fillAmount = 1.0f;
  bool rounded = true;  // corners rounded like the interface's panels (off for square art)
  bool preserveAspect = false;  // the picture keeps its shape, cut to fill the rectangle
  // The picture keeps its shape and stands whole in the middle of the rectangle (over
  // `fitBackground` where it leaves room); wins over preserveAspect.
  bool fitWhole = false;
  Color fitBackground{0, 0, 0, 0};
  // A press on the picture goes no further: nothing drawn under it hears it (a dialog's dimming
  // background keeps the screen behind it out of reach).
  bool blocksPointer = false;
};

class RawImage : public Behaviour {
 public:
  std::string texture;  // a resource path or the name of a render texture
  Color color = Color::white();
  bool preserveAspect = false;  // the picture keeps its shape, cut to fill the rectangle
  // The picture keeps its shape and stands whole in the middle of the rectangle (over
  // `fitBackground` where it leaves room); wins over preserveAspect.
  bool fitWhole = false;
  Color fitBackground{0, 0, 0, 0};
};

class Button : public Behaviour {
 public:
  Event<> onClick;
  bool interactable = true;
  // What a click does: listeners run only on an active, enabled, interactable button.
  bool press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.invoke();
    return true;
  }
};

class Toggle : public Behaviour {
 public:
  Event<bool> onValueChanged;
  bool interactable = true;
  bool isOn() const { return mIsOn; }
  void setIsOn(bool on) {
    if (mIsOn == on) return;
    mIsOn = on;
    onValueChanged.invoke(on);
  }
  // Sets the state without telling the listeners (a panel showing a stored setting).
  void setIsOnWithoutNotify(bool on) { mIsOn = on; }
  bool press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    setIsOn(!mIsOn);
    return true;
  }

 private:
  bool mIsOn = true;
};

// How a highlighted slider is drawn: its fill's two colours and a glow around it that pulses.
struct SliderHighlight {
  Color from, to;  // the fill, from its start to its end
  Color glow;      // the glow at full pulse; its alpha swings between 0.35 and 0.85 of this one's
  float pulsesPerSecond = 0;
};

class Slider : public Behaviour {
 public:
  Event<float> onValueChanged;
  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  // Drawn in the style of `highlight` (the game gives it); without one, as any slider.
  bool highlighted = false;
  std::optional<SliderHighlight> highlight;
  float value() const { return mValue; }
  void setValue(float v);

 private:
  float mValue = 0;
};

class InputField : public Behaviour {
 public:
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  int characterLimit = 0;  // 0: no limit (in characters, not bytes)
  bool interactable = true;
  const std::string& text() const { return mText; }
  void setText(std::string text);

 private:
  std::string mText;
};

// The interface's pointer handling settings. The drag threshold is the distance in pixels a
// pointer must travel before a press becomes a drag.
class EventSystem : public Behaviour {
 public:
  int pixelDragThreshold = 10;
};

}  // namespace engine
