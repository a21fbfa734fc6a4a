// Sits on a backing dancer: when it starts, the dancer takes dance variation `index` and the
// colour `index` - 1 of the tile colours (so `index` counts from 1).
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class AnimationIndexer : public engine::Behaviour {
 public:
  int index = 1;
  void start() override;
};

}  // namespace game
