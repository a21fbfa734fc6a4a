/*
 * Sizes the badge and its text together from the length of the count.
 */
#include "game/scenes/CountBadge.h"

#include <algorithm>

#include "engine/ui/Controls.h"

namespace game {

void CountBadge::update() {
  auto* rect = object().getComponent<engine::RectTransform>();
  if (!rect || !count) return;
  // With the defaults one digit needs 51, so height wins and gives 64; three need 89.
  const float width = std::max(height, perDigit * static_cast<float>(count->text.size()) + height * 0.5f);
  if (rect->sizeDelta.x == width) return;
  rect->sizeDelta = {width, height};
  if (auto* text = count->object().getComponent<engine::RectTransform>()) text->sizeDelta = {width, height};
}

}  // namespace game
