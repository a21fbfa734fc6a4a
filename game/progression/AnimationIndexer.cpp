/*
 * Passes `index` to the dancer's Animator as the "Dance" parameter and tints its renderer from the
 * GameSetting, skipping either step when what it needs is absent.
 */
#include "game/progression/AnimationIndexer.h"

#include "engine/render/Components.h"
#include "game/progression/GameSetting.h"

namespace game {

void AnimationIndexer::start() {
  if (auto* animator = object().getComponent<engine::Animator>()) animator->setInteger("Dance", index);
  auto* renderer = object().getComponentInChildren<engine::Renderer>();
  const GameSetting* setting = GameSetting::instance.get();
  // An index without a colour keeps the dancer's own.
  if (renderer && setting && index >= 1 && index <= static_cast<int>(setting->colors.size())) {
    // Index 1 takes colors[0]; 0 or an index past the list never gets here.
    renderer->material.color = setting->colors[static_cast<size_t>(index - 1)];
  }
}

}  // namespace game
