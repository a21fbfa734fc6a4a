#include "game/ui/TouchSaver.h"

#include "game/progression/BoardLink.h"

namespace game {

void TouchSaver::OnPointerUp() {
  if (BoardLink* game = BoardLink::current()) game->saveNextTouch();
}

}  // namespace game
