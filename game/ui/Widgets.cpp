#include "game/ui/Widgets.h"

#include "game/base/LocalizedFont.h"
#include "game/base/LocalizedText.h"
#include "game/ui/TouchSaver.h"

namespace game::widgets {

engine::Object& control(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                        engine::Vec2 offset, engine::Vec2 size) {
  return engine::createPinned(world, parent, name, anchor, offset, size);
}

engine::Object& box(engine::World& world, engine::Object& parent, const std::string& name, float x, float y, float w,
                    float h) {
  return engine::createPinned(world, parent, name, {0.5f, 0.5f}, {x, -y}, {w, h});
}

engine::Object& span(engine::World& world, engine::Object& parent, const std::string& name, float x0, float y0, float x1,
                     float y1) {
  return engine::createSpanning(world, parent, name, {x0, y0}, {x1, y1});
}

engine::Object& fill(engine::World& world, engine::Object& parent, const std::string& name) {
  return engine::createSpanning(world, parent, name);
}

namespace {

engine::Text& styledOn(engine::Object& o, int fontSize, engine::Color colour, bool bold, engine::TextAlign align) {
  auto& t = o.addComponent<engine::Text>();
  t.fontSize = fontSize;
  t.color = colour;
  t.bold = bold;
  t.alignment = align;
  return t;
}

}  // namespace

engine::Text& textOn(engine::Object& o, int fontSize, engine::Color colour, bool bold, engine::TextAlign align) {
  engine::Text& t = styledOn(o, fontSize, colour, bold, align);
  o.addComponent<LocalizedFont>();
  return t;
}

engine::Text& labelOn(engine::Object& o, int fontSize, const std::string& key, engine::Color colour, bool bold,
                      engine::TextAlign align) {
  engine::Text& t = styledOn(o, fontSize, colour, bold, align);
  o.addComponent<LocalizedText>().key = key;
  return t;
}

engine::Image& picture(engine::Object& o, const std::string& sprite, engine::Color tint, bool rounded) {
  auto& image = o.addComponent<engine::Image>();
  image.sprite = sprite;
  image.color = tint;
  image.rounded = rounded;
  return image;
}

engine::Text& text(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                   engine::Vec2 offset, engine::Vec2 size, int fontSize, engine::Color colour, bool bold,
                   engine::TextAlign align) {
  return textOn(control(world, parent, name, anchor, offset, size), fontSize, colour, bold, align);
}

engine::Text& label(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                    engine::Vec2 offset, engine::Vec2 size, int fontSize, const std::string& key, engine::Color colour,
                    bool bold, engine::TextAlign align) {
  return labelOn(control(world, parent, name, anchor, offset, size), fontSize, key, colour, bold, align);
}

engine::Button& button(engine::World& world, engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 offset, engine::Vec2 size, engine::Color colour, const std::string& sprite) {
  engine::Object& o = control(world, parent, name, anchor, offset, size);
  picture(o, sprite, colour);
  o.addComponent<TouchSaver>();
  return o.addComponent<engine::Button>();
}

engine::Text& boxText(engine::World& world, engine::Object& parent, const std::string& name, float x, float y, float w,
                      float h, int fontSize, const std::string& key) {
  engine::Object& o = box(world, parent, name, x, y, w, h);
  return key.empty() ? textOn(o, fontSize) : labelOn(o, fontSize, key);
}

}  // namespace game::widgets
