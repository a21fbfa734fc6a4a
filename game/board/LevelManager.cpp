/*
 * Turns the highest tile into a level and shows it as text, bar and highlight. calcLevel() finds
 * the level and hands only a changed one to setLevel(), which writes the widgets that exist.
 */
#include "game/board/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "game/audio/EffectPlayer.h"
#include "game/progression/GameSetting.h"

namespace game {

void LevelManager::start() {
  level = 1;
  if (levelText) levelText->text.clear();
  setLevel(1);
}

void LevelManager::calcLevel(const Grid& grid, int SIZE) {
  // Grid is 4 by 4, so a larger SIZE must not index past it.
  const int n = std::clamp(SIZE, 0, 4);
  int m = 0;
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) m = std::max(m, grid[x][y]);
  }
  // The board always holds a tile here; an empty one would take the logarithm of zero.
  const int newLevel = m > 0 ? static_cast<int>(std::log(static_cast<float>(m)) / 0.6931472f) : 0;
  if (newLevel == level) return;
  if (newLevel > level && EffectPlayer::instance && GameSetting::instance) {
    EffectPlayer::instance->Play(GameSetting::instance->levelUP, false);
  }
  setLevel(newLevel);
}

void LevelManager::setLevel(int value) {
  level = value;
  engine::logInfo("SetLevel : " + std::to_string(level));
  if (hitRate) hitRate->text = std::to_string(level) + "/11";
  if (slider) {
    // Level 12 would give about 1.09; the clamp keeps the bar full while "Hit" and the glow mark
    // the excess.
    slider->setValue(std::clamp(static_cast<float>(level) / 11.0f, 0.0f, 1.0f));
    if (auto* animator = slider->object().getComponent<engine::Animator>()) animator->setBool("Hit", level > 11);
    slider->highlighted = level > 11;  // past the last level the bar glows
  }
}

}  // namespace game
