/*
 * Keeps the running score in memory and the best score in the preferences, and writes both to
 * their labels when those are set. The best has no field of its own, so showBest reads it back
 * from the preferences.
 */
#include "game/board/ScoreManager.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "game/base/NumberFormat.h"
#include "game/base/LocalizationManager.h"
#include "game/base/TextFormat.h"

namespace game {
namespace {
engine::Preferences& prefs() { return engine::Engine::current().preferences(); }
}  // namespace

// The value is widened before it is negated, because the lowest int has no positive int
// counterpart. -42 gives -0000042, and 12345678 keeps all eight digits.
std::string ScoreManager::formatD7(int value) {
  char buffer[32];
  if (value < 0) {
    std::snprintf(buffer, sizeof buffer, "-%07lld", -static_cast<long long>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%07d", value);
  }
  return buffer;
}

std::string ScoreManager::scoreLabel(int value) {
  // A board without the localisation manager (a bare test scene) shows the plain counter.
  if (!LocalizationManager::instance) return formatThousands(value);
  return formatText(LocalizationManager::instance->GetLocalizedValue("Club_Earned"), {static_cast<long long>(value)});
}

void ScoreManager::start() {
  if (!prefs().hasKey(kHiScoreKey)) prefs().setInt(kHiScoreKey, 0);
  showBest();
}

void ScoreManager::SetScore(int value) {
  score = value;
  if (scoreText) scoreText->text = scoreLabel(score);
}

void ScoreManager::setScore(int value) {
  score = value;
  // Must come before showBest, which reads the stored value. With 500 stored, a score of 500
  // writes nothing and 512 replaces it.
  if (prefs().getInt(kHiScoreKey) < score) prefs().setInt(kHiScoreKey, score);
  if (scoreText) scoreText->text = scoreLabel(score);
  showBest();
}

void ScoreManager::clearScore() {
  score = 0;
  if (scoreText) scoreText->text = scoreLabel(0);
}

int ScoreManager::getHiScore() const { return prefs().getInt(kHiScoreKey); }

void ScoreManager::showBest() {
  if (bestPointsText) bestPointsText->text = formatD7(getHiScore());
}

}  // namespace game
