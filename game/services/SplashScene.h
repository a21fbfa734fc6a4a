// The start-up scene's controller. Its stages leave their results here for the board scene: the
// player's permanent user code and the cloud copy of the player record (absent when the start-up
// did not load it, which also forbids cloud writes).
#pragma once

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/progression/UserData.h"

namespace game {

class SplashScene : public engine::Behaviour {
 public:
  static inline std::string userCode;
  static inline std::optional<UserData> playData;
};

}  // namespace game
