// The round badge of an item button's count: it grows into a pill as the count gets longer, so a
// count up to the largest the record holds stays readable.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class CountBadge : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> count;
  float height = 64;        // canvas pixels; also the width of a short count
  float perDigit = 19;      // canvas pixels a digit takes at the badge's font size

  void update() override;
};

}  // namespace game
