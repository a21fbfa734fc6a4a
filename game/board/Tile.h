// The value of one tile object of the stand-alone board and its look: the renderer takes the
// material made for that value ("Materials/" followed by the value) and the face shows the number.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Components.h"

namespace game {

class Tile : public engine::Behaviour {
 public:
  int value = 0;

  // Stores `value` and puts the value's material on the tile's renderer and its number on the
  // tile's face (a TextMesh on the tile or below it).
  void setValue(int value);

  // The material resource of a value: "Materials/" followed by the decimal value, with the colour
  // of that value (the colours run warm to cool and repeat darker above 2048).
  static engine::Material material(int value);
  static std::string materialName(int value) { return "Materials/" + std::to_string(value); }
  // The colour of the number written on a tile of `value`, readable on its material.
  static engine::Color textColor(int value);
  // The character size that keeps a number of `digits` on its tile: long numbers get smaller
  // characters (also the board's value labels on their cells).
  static float characterSizeFor(size_t digits) { return digits <= 3 ? 1.0f : 3.0f / static_cast<float>(digits); }
};

}  // namespace game
