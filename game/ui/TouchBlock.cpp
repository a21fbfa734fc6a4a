/*
 * Acts only at the edges of the shared count: going from 0 to 1 hides the stage and asks for the
 * banner, and a disable that ends at 0 undoes both and loads reward videos.
 */
#include "game/ui/TouchBlock.h"

#include "game/board/MetroGame.h"
#include "game/services/AdsManager.h"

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
    AdsManager::instance()->requestBannerShowTarget(AdsType::Admob);
  }
}

void TouchBlock::onDisable() {
  MetroGame* game = readyBoard();
  if (!game) return;
  // A panel enabled before the board was ready was not counted, so its disable may find 0 here.
  if (showRefCount > 0) --showRefCount;
  if (showRefCount == 0) {
    game->ShowStage();
    AdsManager::instance()->requestBannerHideAll();
    AdsManager::instance()->loadRewardVideos();
  }
}

}  // namespace game
