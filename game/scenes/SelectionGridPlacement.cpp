#include "game/scenes/SelectionGridPlacement.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Components.h"
#include "engine/render/Projection.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Controls.h"
#include "game/board/GridSelection.h"
#include "game/board/MetroGame.h"

namespace game {

void SelectionGridPlacement::update() {
  const engine::Input& in = engine::Engine::current().input();
  place(in.screenWidth(), in.screenHeight());
}

void SelectionGridPlacement::place(int screenWidth, int screenHeight) {
  MetroGame* board = MetroGame::instance.get();
  if (!grid || !board || !board->mainCamera || screenWidth <= 0 || screenHeight <= 0) return;
  const engine::Camera& camera = *board->mainCamera;
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  const float scale = engine::CanvasLayout(screenWidth, screenHeight).scale();
  const float half = board->tileSize / 2;
  for (const auto& button : grid->buttons) {
    if (!button) continue;
    auto* item = button->object().getComponent<GridSelectionItem>();
    auto* rect = button->object().getComponent<engine::RectTransform>();
    if (!item || !rect) continue;
    // The rectangle through the midpoints of the cell's four projected edges: neighbouring cells
    // share those points, so the buttons meet without overlapping even where the view is tilted.
    const engine::Vec3 c = board->gridToWorldPosition(item->x, item->y);
    const auto at = [&](float dx, float dz) { return engine::worldToScreenPoint(camera, {c.x + dx, c.y, c.z + dz}, w, h); };
    const engine::Vec3 ex0 = at(-half, 0), ex1 = at(half, 0), ez0 = at(0, -half), ez1 = at(0, half);
    if (ex0.z <= 0 || ex1.z <= 0 || ez0.z <= 0 || ez1.z <= 0) {
      rect->sizeDelta = {0, 0};
      continue;
    }
    // Whichever way the board faces the camera, the rectangle spans the edge midpoints' extent.
    const float left = std::min({ex0.x, ex1.x, ez0.x, ez1.x}), right = std::max({ex0.x, ex1.x, ez0.x, ez1.x});
    const float bottom = std::min({ex0.y, ex1.y, ez0.y, ez1.y}), top = std::max({ex0.y, ex1.y, ez0.y, ez1.y});
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {(left + right) / 2 / scale, (bottom + top) / 2 / scale};
    rect->sizeDelta = {(right - left) / scale, (top - bottom) / scale};
  }
}

}  // namespace game
