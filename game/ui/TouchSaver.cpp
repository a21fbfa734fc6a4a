/*
 * Passes a pointer release on to the board, if one exists.
 */
#include "game/ui/TouchSaver.h"

#include "game/board/MetroGame.h"

namespace game {

void TouchSaver::OnPointerUp() {
  if (MetroGame* game = MetroGame::instance.get()) game->touchSaver = true;
}

}  // namespace game
