#include "game/board/Tile.h"

#include <array>
#include <bit>
#include <cmath>

#include "engine/core/Object.h"

namespace game {
namespace {

// One colour per power from 2 (2) to 2048 (2^11); the light ones first, so small tiles stay calm.
constexpr std::array<engine::Color, 11> kColours = {{
    {0.93f, 0.89f, 0.85f, 1}, {0.93f, 0.88f, 0.78f, 1}, {0.95f, 0.69f, 0.47f, 1}, {0.96f, 0.58f, 0.39f, 1},
    {0.96f, 0.49f, 0.37f, 1}, {0.96f, 0.37f, 0.23f, 1}, {0.93f, 0.81f, 0.45f, 1}, {0.93f, 0.80f, 0.38f, 1},
    {0.93f, 0.78f, 0.31f, 1}, {0.55f, 0.78f, 0.35f, 1}, {0.35f, 0.62f, 0.93f, 1},
}};

int powerOf(int value) { return value > 0 ? std::bit_width(static_cast<unsigned>(value)) - 1 : 0; }

}  // namespace

engine::Material Tile::material(int value) {
  engine::Material m;
  m.texture = materialName(value);
  const int power = powerOf(value);
  if (power < 1) {
    m.color = {0.80f, 0.76f, 0.71f, 1};
    return m;
  }
  // Above 2048 the eleven colours come round again, each round a little darker, so 4096 and 2
  // can never be mistaken for each other.
  const int round = (power - 1) / 11;
  const engine::Color base = kColours[static_cast<size_t>((power - 1) % 11)];
  const float shade = 1.0f - 0.3f * static_cast<float>(round);
  m.color = {base.r * shade, base.g * shade, base.b * shade, 1};
  return m;
}

engine::Color Tile::textColor(int value) {
  // Whichever of the dark ink and white stands out more from the tile's own colour (by their
  // contrast ratio), so the pale yellow 128 and 256 get dark numbers and the deep ones white.
  const engine::Color ink{0.40f, 0.36f, 0.32f, 1};
  const auto luminance = [](engine::Color c) {
    const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
  };
  const float tile = luminance(material(value).color);
  const float againstWhite = 1.05f / (tile + 0.05f);
  const float againstInk = (tile + 0.05f) / (luminance(ink) + 0.05f);
  return againstInk >= againstWhite ? ink : engine::Color::white();
}

void Tile::setValue(int newValue) {
  value = newValue;
  if (auto* renderer = object().getComponent<engine::Renderer>()) renderer->material = material(value);
  if (auto* face = object().getComponentInChildren<engine::TextMesh>(true)) {
    face->text = value > 0 ? std::to_string(value) : std::string();
    face->color = textColor(value);
    face->characterSize = characterSizeFor(face->text.size());
  }
}

}  // namespace game
