#include "game/board/risingText.h"

#include <string>

#include "engine/core/Engine.h"

namespace game {

void risingText::awake() {
  tm = object().getComponent<engine::TextMesh>();
  if (!tm) tm = &object().addComponent<engine::TextMesh>();
  tm->color = engine::Color::white();
  tm->text.clear();
}

void risingText::setScore(int score) {
  if (tm && tm->text.empty()) tm->text = std::to_string(score);
}

void risingText::update() {
  // The fade is per frame, not per second: the text lives 101 frames.
  alpha -= 0.01f;
  engine::Vec3 p = transform().position();
  p.y += speed * engine::Engine::current().time().deltaTime();
  transform().setPosition(p);
  if (tm) tm->color.a = alpha;
  if (alpha <= 0) object().destroy();
}

}  // namespace game
