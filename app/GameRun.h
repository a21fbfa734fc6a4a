// Starting the game: the player's data folder and preferences, the engine, the scenes and the
// frame loop.
#pragma once

#include "app/Options.h"

namespace app {

// Runs the game until it quits; returns the process exit code.
int runGame(const Options& options);

}  // namespace app
