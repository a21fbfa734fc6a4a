// The look of one board cell's tile object: which of its eleven dancer models shows, in which
// colour and at which size, all following the cell's value. The object never travels between
// cells; it is re-skinned by switching its models' renderers on and off.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class LandTile : public engine::Behaviour {
 public:
  int value = 0;
  int power = 0;  // log2 of value, 0 when empty

  void awake() override { initialize(); }

  void setValue(int value);
  // Hides every model.
  void initialize();

  // The model that shows `value`: tiles from 4096 up reuse the eleven models (4096 shows "metro-2").
  static int modelNumber(int value) { return value < 4096 ? value : value / 2048; }
};

}  // namespace game
