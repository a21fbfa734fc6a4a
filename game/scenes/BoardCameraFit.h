// Keeps the whole board in view whatever the window's shape: the camera keeps its vertical
// field of view on wide screens and widens it on narrow (portrait) ones, so the board always
// spans the same share of the screen's width.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class BoardCameraFit : public engine::Behaviour {
 public:
  float baseFieldOfView = 40;       // vertical, on screens wide enough
  float minHorizontalView = 38;     // degrees across the screen that the board needs

  void start() override { update(); }
  void update() override;

  // The vertical field of view for a screen of this width / height.
  float fieldOfViewFor(float aspect) const;
};

}  // namespace game
