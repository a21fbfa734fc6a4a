// The score that rises and fades above a merge, drawn in the 3D scene facing the camera.
#pragma once

#include "engine/render/Components.h"
#include "engine/core/Behaviour.h"

namespace game {

class risingText : public engine::Behaviour {
 public:
  engine::TextMesh* tm = nullptr;
  float alpha = 1.0f;
  float speed = 10.0f;  // world units per second

  void awake() override;
  void update() override;
  // Writes the score once; later calls change nothing.
  void setScore(int score);
};

}  // namespace game
