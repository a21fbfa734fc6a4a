// Keeps the whole board in view whatever the window's shape: the camera keeps its vertical
// field of view on wide screens and widens it on narrow (portrait) ones, so the board always
// spans the same share of the screen's width. It widens the view further while the board would
// run under one of the interface's controls (a nearly square window leaves little room between
// the top bar and the item buttons).
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class BoardCameraFit : public engine::Behaviour {
 public:
  float baseFieldOfView = 40;       // vertical, on screens wide enough
  float minHorizontalView = 38;     // degrees across the screen that the board needs
  // The board's surface in world units: cells of 20 centred on 0, 20, 40 and 60 along x and z.
  float boardMin = -10;
  float boardMax = 70;
  // Controls placed directly on the canvas (with their children) the board must stay clear of.
  std::vector<engine::Ref<engine::Object>> keepClear;

  void start() override { update(); }
  void update() override;

  // The vertical field of view for a screen of this width / height.
  float fieldOfViewFor(float aspect) const;
};

}  // namespace game
