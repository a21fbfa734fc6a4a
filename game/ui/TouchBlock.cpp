#include "game/ui/TouchBlock.h"

#include "game/progression/BoardLink.h"
#include "game/services/AdsManager.h"

namespace game {
namespace {
BoardLink* readyBoard() {
  BoardLink* game = BoardLink::current();
  return game && game->ready() ? game : nullptr;
}
}  // namespace

void TouchBlock::onEnable() {
  BoardLink* game = readyBoard();
  if (!game) return;
  ++showRefCount;
  if (showRefCount == 1) {
    game->HideStage();
    AdsManager::instance()->requestBannerShowTarget(AdsType::Admob);
  }
}

void TouchBlock::onDisable() {
  BoardLink* game = readyBoard();
  if (!game) return;
  if (showRefCount > 0) --showRefCount;
  if (showRefCount == 0) {
    game->ShowStage();
    AdsManager::instance()->requestBannerHideAll();
    AdsManager::instance()->loadRewardVideos();
  }
}

}  // namespace game
