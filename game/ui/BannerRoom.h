// Keeps a panel that fills the screen clear of the advertisement banner: while one is drawn along
// the screen's bottom edge, the panel's rectangle starts above it, so no row of the panel hides
// under the banner.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class BannerRoom : public engine::Behaviour {
 public:
  void update() override;

 private:
  float mRoom = -1;
};

}  // namespace game

namespace game {

// Keeps a card of a fixed design whole inside its parent: when the parent is smaller than the card
// (a landscape window with the banner up), the card and all it holds are drawn smaller.
class ShrinkToFit : public engine::Behaviour {
 public:
  float margin = 16;  // canvas units kept free round the card
  void update() override;
};

}  // namespace game
