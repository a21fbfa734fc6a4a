// Keeps its object beside and above a moving one every frame: at the player's x plus
// `cameraDistance`, at height `cameraHeight`, at the player's z (the follow-spot over a dancer).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

class Dance_mocap_04_follow_player : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> player;
  float cameraHeight = 10;
  float cameraDistance = 5;
  void update() override;
};

}  // namespace game
