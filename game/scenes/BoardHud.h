// Shows the player record's counters on the board scene: the top bar's dance points, celebrity
// points and business day, and the three item counts on their buttons. It writes a text only
// when its value changed, in the game's counter format.
#pragma once

#include <array>

#include "engine/core/Behaviour.h"

namespace game {

class BoardHud : public engine::Behaviour {
 public:
  void update() override;

 private:
  std::array<long long, 6> mShown{-1, -1, -1, -1, -1, -1};
  bool mFirst = true;
};

}  // namespace game
