// The game's version as players see it (settings and credits panels): the build's project version.
#pragma once

namespace game {

const char* gameVersion();

}  // namespace game
