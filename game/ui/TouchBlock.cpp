#include "game/ui/TouchBlock.h"

#include "game/board/MetroGame.h"

namespace game {
namespace {
MetroGame* readyBoard() {
  MetroGame* game = MetroGame::instance.get();
  return game && game->initAngle ? game : nullptr;
}
}  // namespace

void TouchBlock::onEnable() {
  MetroGame* game = readyBoard();
  if (!game) return;
  ++showRefCount;
  if (showRefCount == 1) {
    game->HideStage();
    // The banner request joins when the ad manager exists.
  }
}

void TouchBlock::onDisable() {
  MetroGame* game = readyBoard();
  if (!game) return;
  if (showRefCount > 0) --showRefCount;
  if (showRefCount == 0) {
    game->ShowStage();
    // Hiding the banners and reloading the rewarded videos join with the ad manager.
  }
}

}  // namespace game
