// Shows the player record's three item counts on their buttons (the top bar's counters are the
// controller's UpdateCoins). It writes a text only when its value changed, in the game's counter
// format.
#pragma once

#include <array>

#include "engine/core/Behaviour.h"

namespace game {

class BoardHud : public engine::Behaviour {
 public:
  void update() override;

 private:
  std::array<long long, 3> mShown{-1, -1, -1};
  bool mFirst = true;
};

}  // namespace game
