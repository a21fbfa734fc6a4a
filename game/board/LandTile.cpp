/*
 * Shows one value at a time by hiding the "Dancer" children and then enabling the renderers of the
 * child named after the model number. Each change of value hides everything first, so a model from
 * the previous value cannot stay visible.
 */
#include "game/board/LandTile.h"

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Components.h"
#include "game/progression/GameSetting.h"

namespace game {
namespace {
// A model is drawn by the skinned renderers among its children (and its own, if it has one).
void showModel(engine::Object& model, bool shown) {
  for (auto* r : model.getComponentsInChildren<engine::SkinnedMeshRenderer>(true)) r->setEnabled(shown);
}
}  // namespace

void LandTile::initialize() {
  for (engine::Object* child : object().transform().children()) {
    if (child->compareTag("Dancer")) showModel(*child, false);
  }
}

void LandTile::setValue(int newValue) {
  if (newValue == value) return;
  if (newValue == 0) {
    value = 0;
    power = 0;
    initialize();
    return;
  }
  value = newValue;
  power = static_cast<int>(std::log2(static_cast<double>(newValue)));
  initialize();
  const std::string name = "metro-" + std::to_string(modelNumber(newValue));
  GameSetting* setting = GameSetting::instance.get();
  for (engine::Object* child : object().transform().children()) {
    if (child->name() != name) continue;
    showModel(*child, true);
    if (!setting) continue;
    if (!setting->colors.empty() && power >= 1) {
      // The palette repeats after eleven powers: 4096 has power 12, (12 - 1) % 11 is 0, so it
      // shares the first colour with 2. The outer modulo keeps a shorter palette in range.
      const engine::Color color = setting->colors[static_cast<size_t>((power - 1) % 11) % setting->colors.size()];
      for (auto* r : child->getComponentsInChildren<engine::SkinnedMeshRenderer>(true)) r->material.color = color;
    }
    // Sizes do not repeat: past the end of the list the child keeps its present scale.
    if (power >= 1 && static_cast<size_t>(power - 1) < setting->scales.size()) {
      const float s = setting->scales[power - 1];
      child->transform().setLocalScale({s, s, s});
    }
  }
}

}  // namespace game
