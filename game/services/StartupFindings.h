// What the start-up found for the board scene: the player's permanent user code and the cloud copy
// of the player record. The application makes one for the run and hands it to both scenes'
// builders: the start-up scene writes it, and the board builder gives it to the board, the coupon
// box and the leaderboard screen, which read it.
#pragma once

#include <optional>
#include <string>

#include "game/progression/UserData.h"

namespace game {

struct StartupFindings {
  std::string userCode;
  // The cloud copy of the record: the loaded one, a new one when the cloud held none, absent
  // when the start-up did not load it (which also forbids cloud writes).
  std::optional<UserData> playData;
  // The cloud node held something that is no record: it counts as absent for the load, but the
  // next online save may replace it.
  bool cloudCopyUnreadable = false;
  bool cloudWritesAllowed() const { return playData.has_value() || cloudCopyUnreadable; }
};

}  // namespace game
