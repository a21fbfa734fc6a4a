// Rearranges the board scene's interface for the window's shape: in portrait the three item
// buttons sit in a row under the board; in landscape and nearly square windows (at least four
// fifths as wide as high), where the board fills the screen's height, they stand in a column at
// the right edge beside it.
#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace game {

class BoardLayout : public engine::Behaviour {
 public:
  std::array<engine::Ref<engine::RectTransform>, 3> itemButtons;

  void start() override;
  void update() override;
  bool landscape() const { return mLandscape; }

 private:
  struct Placement {
    engine::Vec2 anchor, position;
  };
  void apply(bool landscape);

  std::array<Placement, 3> mPortrait{};
  bool mLandscape = false;
  bool mApplied = false;
};

}  // namespace game
