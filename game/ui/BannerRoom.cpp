#include "game/ui/BannerRoom.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasLayout.h"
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

void ShrinkToFit::update() {
  auto* rect = object().getComponent<engine::RectTransform>();
  engine::Object* parent = object().transform().parent();
  auto* parentRect = parent ? parent->getComponent<engine::RectTransform>() : nullptr;
  if (!rect || !parentRect) return;
  const engine::Input& in = engine::Engine::current().input();
  const engine::CanvasLayout layout(in.screenWidth(), in.screenHeight());
  // The parent's room in canvas units, at the scale the parent itself is drawn.
  const engine::ScreenRect room = layout.place(*parentRect, layout.screen());
  const float unit = layout.scaleOf(*parentRect);
  if (unit <= 0 || rect->sizeDelta.x <= 0 || rect->sizeDelta.y <= 0) return;
  const float fit = std::min({1.0f, (room.w / unit - 2 * margin) / rect->sizeDelta.x, (room.h / unit - 2 * margin) / rect->sizeDelta.y});
  rect->contentScale = std::max(fit, 0.3f);
}

}  // namespace game
