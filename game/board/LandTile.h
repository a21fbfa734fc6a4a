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

  // The settings' choice to show each tile's value on its cell (off unless the player turns it
  // on), and the label that shows it: at the cell's front edge, facing the board's camera.
  static constexpr const char* kShowValuesKey = "ShowTileValues";
  static bool valuesShown();
  void refreshValue();

  // The model that shows `value`: tiles from 4096 up reuse the eleven models (4096 shows "metro-2").
  static int modelNumber(int value) { return value < 4096 ? value : value / 2048; }
};

}  // namespace game
