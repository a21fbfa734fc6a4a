/*
 * Returns the DT_GAME_VERSION string, a macro the build must define.
 */
#include "game/ui/GameVersion.h"

namespace game {

const char* gameVersion() { return DT_GAME_VERSION; }

}  // namespace game
