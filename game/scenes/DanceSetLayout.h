// Arranges the dance set panel for the window's shape: a phone-wide column in portrait with the
// cards in tall grids; in a wide window a wider column with the cards in shallower grids, so every
// card keeps a readable size.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace game {

class DanceSetLayout : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> column;
  std::vector<engine::Ref<engine::RectTransform>> danceCards, stageEntries, remixCards;

  void onEnable() override {
    mShape = -1;
    apply();
  }
  void update() override { apply(); }

  // Puts cell `index` of a `columns` x `rows` grid (filled row by row from the top) into `rect`.
  static void placeInGrid(engine::RectTransform& rect, int index, int columns, int rows, float gap);

 private:
  void apply();
  int mShape = -1;  // 0 portrait, 1 landscape; -1 before the first arrangement
};

}  // namespace game
