// Shows the level that follows the highest tile on the board (2 is level 1, 2048 is level 11): a
// counter "N/11", a progress bar, and the bar's "Hit" highlight once 2048 is passed.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/Components.h"
#include "engine/ui/Controls.h"
#include "game/base/Grid.h"
#include "game/board/ManagerBase.h"

namespace game {

class LevelManager : public ManagerBase {
 public:
  int level = 0;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> hitRate;
  engine::Ref<engine::Slider> slider;  // its object carries an animator with the bool "Hit"

  void start() override;

  // Recomputes the level from the highest tile of the SIZE x SIZE board; a rise plays the
  // level-up clip.
  void calcLevel(const Grid& grid, int SIZE);
  void setLevel(int level);
};

}  // namespace game
