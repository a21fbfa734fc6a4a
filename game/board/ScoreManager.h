// Shows the running score and keeps the best score ever reached on this device ("HiScore").
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "game/board/ManagerBase.h"

namespace game {

class ScoreManager : public ManagerBase {
 public:
  static constexpr const char* kHiScoreKey = "HiScore";

  int score = 0;
  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::Text> bestPointsText;

  void start() override;

  // Shows `score` without touching the best score (a restored game).
  void SetScore(int score);
  // Shows `score` and raises the stored best score to it when it is higher.
  void setScore(int score);
  void clearScore();
  int getScore() const { return score; }
  int getHiScore() const;

  // The score label's text for `value`: the localised "Club_Earned" filled with it.
  static std::string scoreLabel(int value);
  // "D7": decimal, zero-padded to at least seven digits.
  static std::string formatD7(int value);

 private:
  void showBest();
};

}  // namespace game
