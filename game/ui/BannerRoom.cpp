#include "game/ui/BannerRoom.h"

#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "game/services/AdsManager.h"

namespace game {

void BannerRoom::update() {
  const AdsManager* ads = AdsManager::existing();
  const float room = ads ? ads->bannerHeight() : 0.0f;
  if (room == mRoom) return;
  mRoom = room;
  auto* rect = object().getComponent<engine::RectTransform>();
  if (!rect) return;
  // Stretched over its parent: the bottom edge rises by the banner's height, the top stays.
  rect->sizeDelta.y = -room;
  rect->anchoredPosition.y = room * (1 - rect->pivot.y);
}

}  // namespace game
