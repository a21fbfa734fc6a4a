// What draws a frame of the world: the 3D scene, the interface controls and the immediate-mode
// overlays. The overlays' pass runs here, so a renderer's pass can press their buttons.
#pragma once

#include <memory>

namespace engine {

class World;

namespace platform {

// (engine::Renderer is the mesh component; this is the frame's renderer.)
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Called once per frame, after the behaviours and tweens ran.
  virtual void draw(World& world) = 0;
};

// Draws nothing; the overlays still run their pass every frame (their buttons change the game),
// recorded instead of drawn.
std::unique_ptr<Renderer> createHeadlessRenderer();

}  // namespace platform
}  // namespace engine
