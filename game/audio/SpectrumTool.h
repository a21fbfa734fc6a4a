// dancetiles spectrum: plays one remix headless and prints the music player's band levels frame
// by frame, as the board's lights and the remix cards see them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace game {

// `args`: --remix N (0-15, required), --seconds S (of music, default 10). Prints one line per
// frame at 60 frames a second: the time and the twelve band levels, blank-separated; after S
// seconds the music stops and three more seconds show the levels falling to 0. Returns 0, or 2
// for bad arguments.
int runSpectrumCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game
