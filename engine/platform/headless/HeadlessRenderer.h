// The headless renderer: nothing is drawn, but the immediate-mode overlays run their pass every
// frame (their buttons change the game), recorded so tests can read and click them.
#pragma once

#include "engine/platform/Renderer.h"
#include "engine/ui/ImmediateGui.h"

namespace engine::platform {

class HeadlessRenderer : public Renderer {
 public:
  void draw(World& world) override;
  // The last pass's record; clicks scripted on it take effect in the next pass.
  RecordingGui& gui() { return mGui; }

 private:
  RecordingGui mGui;
};

}  // namespace engine::platform
