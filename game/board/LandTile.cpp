#include "game/board/LandTile.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Components.h"
#include "game/board/Tile.h"
#include "game/progression/GameSetting.h"

namespace game {
namespace {
// A model is drawn by the skinned renderers among its children (and its own, if it has one).
void showModel(engine::Object& model, bool shown) {
  for (auto* r : model.getComponentsInChildren<engine::SkinnedMeshRenderer>(true)) r->setEnabled(shown);
}
}  // namespace

bool LandTile::valuesShown() {
  engine::Engine* engine = engine::Engine::currentOrNull();
  return engine && engine->hasPreferences() && engine->preferences().getInt(kShowValuesKey, 0) != 0;
}

void LandTile::refreshValue() {
  const bool shown = value > 0 && valuesShown();
  engine::Object* label = object().transform().find("Value");
  if (!label) {
    if (!shown) return;
    label = &object().world().createObject("Value", &object());
    // Toward the camera from the cell's middle and just above the floor, so it reads below the
    // dancer's feet; turned as the board's camera looks (46 degrees down, from the far side).
    label->transform().setLocalPosition({0, 0.8f, 6.8f});
    label->transform().setRotation(engine::Quat::euler(46, 180, 0));
    auto& text = label->addComponent<engine::TextMesh>();
    text.fontSize = 64;
    text.color = {0.13f, 0.06f, 0.27f, 1};  // dark ink on the pale cells
  }
  auto* text = label->getComponent<engine::TextMesh>();
  if (!text) return;
  text->text = shown ? std::to_string(value) : std::string();
  text->characterSize = Tile::characterSizeFor(text->text.size());
}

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
    refreshValue();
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
      const engine::Color color = setting->colors[static_cast<size_t>((power - 1) % 11) % setting->colors.size()];
      for (auto* r : child->getComponentsInChildren<engine::SkinnedMeshRenderer>(true)) r->material.color = color;
    }
    if (power >= 1 && static_cast<size_t>(power - 1) < setting->scales.size()) {
      const float s = setting->scales[power - 1];
      child->transform().setLocalScale({s, s, s});
    }
  }
  refreshValue();
}

}  // namespace game
