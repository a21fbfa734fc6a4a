// Put on the full-screen panels that cover the board. While any of them is open the dance stage
// is turned away (the board pauses) and the banner shows; the last one to close brings the stage
// back. Nothing is counted until the board controller has recorded its camera angle.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class TouchBlock : public engine::Behaviour {
 public:
  // Open panels carrying the behaviour, for the whole run.
  static inline int showRefCount = 0;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
