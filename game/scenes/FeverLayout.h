// The board scene's fever-time controls: a neon "FEVER" sign that lights up through its animator's
// "LitFX bool", the countdown text, the fever button and the hand that points at it while fever
// is on. In portrait they fill the band between the score and the board; in landscape they stand
// in a column on the left, beside the board; in nearly square windows the sign sits in the corner
// under the level and the button between the shop and dance set buttons.
#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Button;
class Image;
class RectTransform;
class World;
}  // namespace engine

namespace game {

class MetroGame;

class FeverLayout : public engine::Behaviour {
 public:
  static constexpr const char* kSignLit = "Pictures/FeverSign";
  static constexpr const char* kSignDark = "Pictures/FeverSignDark";

  struct Spot {
    engine::Vec2 anchor, position, size;
  };
  // The sign, the countdown, the button and the hand, in that order.
  std::array<engine::Ref<engine::RectTransform>, 4> controls;
  std::array<Spot, 4> portrait{}, landscape{}, square{};
  // Portrait below four fifths as wide as high, landscape from six fifths, square between.
  enum class Shape { portrait, square, landscape };
  Shape shape() const { return mShape; }
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Image> sign, glow;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> buttonPicture;
  // The item mode's hint, which stands over the fever controls while an item is armed (fever
  // cannot be called then): placed over their whole area in each shape.
  engine::Ref<engine::RectTransform> itemHint;
  std::array<Spot, 3> itemHintSpots{};  // portrait, square, landscape

  void start() override { update(); }
  void update() override;
  bool lit() const;

 private:
  void apply(Shape shape);
  const std::array<Spot, 4>& spots(Shape shape) const;
  Shape mShape = Shape::portrait;
  bool mApplied = false;
};

// Builds the fever controls on `canvas` and hands them to the board controller.
void buildFeverControls(engine::World& world, engine::Object& canvas, MetroGame& board);

}  // namespace game
