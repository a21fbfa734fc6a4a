#include "game/scenes/BoardLayout.h"

#include "engine/core/Engine.h"
#include "engine/ui/Controls.h"

namespace game {

void BoardLayout::start() {
  for (size_t i = 0; i < itemButtons.size(); ++i) {
    if (auto* r = itemButtons[i].get()) mPortrait[i] = {r->anchorMin, r->anchoredPosition};
  }
  update();
}

void BoardLayout::update() {
  const engine::Input& in = engine::Engine::current().input();
  // A nearly square window has too little height for a row under the board as well: the column
  // beside it leaves the board more room.
  const bool landscape = in.screenWidth() * 5 >= in.screenHeight() * 4;
  if (mApplied && landscape == mLandscape) return;
  apply(landscape);
}

void BoardLayout::apply(bool landscape) {
  mLandscape = landscape;
  mApplied = true;
  for (size_t i = 0; i < itemButtons.size(); ++i) {
    engine::RectTransform* r = itemButtons[i].get();
    if (!r) continue;
    const Placement p = landscape ? Placement{{1, 0.5f}, {-60, 210.0f - 210.0f * static_cast<float>(i)}} : mPortrait[i];
    r->anchorMin = r->anchorMax = r->pivot = p.anchor;
    r->anchoredPosition = p.position;
  }
}

}  // namespace game
