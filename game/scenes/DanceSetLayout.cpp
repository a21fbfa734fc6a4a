/*
 * Watches the window's shape and, when it flips between wide and tall, resizes the column and
 * deals the three card lists into new grids. Enabling the component forgets the last shape, which
 * forces a fresh pass.
 */
#include "game/scenes/DanceSetLayout.h"

#include "engine/core/Engine.h"
#include "engine/ui/Controls.h"

namespace game {

void DanceSetLayout::placeInGrid(engine::RectTransform& rect, int index, int columns, int rows, float gap) {
  const int c = index % columns;
  const int r = index / columns;
  const float w = 1.0f / static_cast<float>(columns);
  const float h = 1.0f / static_cast<float>(rows);
  // Row 0 is at the top while y runs upward: index 4 of a 3 x 2 grid spans y 0 to 0.5.
  rect.anchorMin = {static_cast<float>(c) * w, 1.0f - static_cast<float>(r + 1) * h};
  rect.anchorMax = {static_cast<float>(c + 1) * w, 1.0f - static_cast<float>(r) * h};
  rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = {0, 0};
  // Each side gives up half the gap, so neighbours stand a full gap apart.
  rect.sizeDelta = {-gap, -gap};
}

void DanceSetLayout::apply() {
  const engine::Input& in = engine::Engine::current().input();
  const int shape = in.screenWidth() > in.screenHeight() ? 1 : 0;
  if (shape == mShape) return;
  mShape = shape;
  if (column) column->sizeDelta = {shape == 1 ? 1760.0f : 1080.0f, 0};
  auto grid = [](std::vector<engine::Ref<engine::RectTransform>>& cells, int columns, float gap) {
    const int count = static_cast<int>(cells.size());
    const int rows = count == 0 ? 1 : (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
      if (cells[i]) placeInGrid(*cells[i], i, columns, rows, gap);
    }
  };
  grid(danceCards, shape == 1 ? 3 : 2, 24);
  grid(stageEntries, shape == 1 ? 2 : 1, 16);
  grid(remixCards, shape == 1 ? 8 : 4, 18);
}

}  // namespace game
