// Builds the leaderboard screen on the 1080 x 1920 canvas: the club's backdrop, a card with the
// three board tabs, the today / all-time switch, ten ranked rows, the player's own row, the name
// strip and the name editor, and the waiting and unreachable-server states. Built last, so it
// stands above the popups.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

class LeaderboardScreen;

// Creates the "Leaderboard" object with its screen under `canvas`, the screen closed.
LeaderboardScreen& buildLeaderboardScreen(engine::World& world, engine::Object& canvas);

}  // namespace game
