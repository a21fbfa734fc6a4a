// The controls every panel of the game is built from, on the 1080 x 1920 canvas: where a control
// stands on its parent, and the text, picture and button on it. A panel's layout says only what
// it places where, in these words.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"

namespace game::widgets {

// Places. `control`: the parent's `anchor` point (0..1 each way, y upward) keeps the control's
// same point `offset` canvas pixels away. `box`: the control's centre `x` and `y` from the parent's
// centre, y downward. `span`: the rectangle from (x0, y0) to (x1, y1) in fractions of the parent, y
// upward. `fill`: the whole parent.
engine::Object& control(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                        engine::Vec2 offset, engine::Vec2 size);
engine::Object& box(engine::World& world, engine::Object& parent, const std::string& name, float x, float y, float w,
                    float h);
engine::Object& span(engine::World& world, engine::Object& parent, const std::string& name, float x0, float y0, float x1,
                     float y1);
engine::Object& fill(engine::World& world, engine::Object& parent, const std::string& name);

// A text on `o` that the game fills at run time: it takes the chosen language's font.
engine::Text& textOn(engine::Object& o, int fontSize, engine::Color colour = engine::Color::white(), bool bold = false,
                     engine::TextAlign align = engine::TextAlign::Center);
// A fixed text on `o`: the localisation table's text for `key`, in the chosen language.
engine::Text& labelOn(engine::Object& o, int fontSize, const std::string& key, engine::Color colour = engine::Color::white(),
                      bool bold = false, engine::TextAlign align = engine::TextAlign::Center);
engine::Image& picture(engine::Object& o, const std::string& sprite, engine::Color tint = engine::Color::white(),
                       bool rounded = true);

// The same on a control of their own, placed as `control` places it.
engine::Text& text(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                   engine::Vec2 offset, engine::Vec2 size, int fontSize, engine::Color colour = engine::Color::white(),
                   bool bold = false, engine::TextAlign align = engine::TextAlign::Center);
engine::Text& label(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                    engine::Vec2 offset, engine::Vec2 size, int fontSize, const std::string& key,
                    engine::Color colour = engine::Color::white(), bool bold = false,
                    engine::TextAlign align = engine::TextAlign::Center);
// A pressable picture (a plain `colour` without a sprite). The touch that presses it is kept from
// the board under it.
engine::Button& button(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 offset, engine::Vec2 size, engine::Color colour, const std::string& sprite = {});

// A white text on a control placed as `box` places it: the text of `key`, or with no key one the
// game fills.
engine::Text& boxText(engine::World& world, engine::Object& parent, const std::string& name, float x, float y, float w,
                      float h, int fontSize, const std::string& key = {});

}  // namespace game::widgets
