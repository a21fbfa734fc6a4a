// Where the scene's points land on the screen, as the renderer draws them: a perspective camera
// looking along its +z with y up, the vertical field of view of the camera and the screen's shape.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Camera;

// `world` seen by `camera` on a screen of `width` x `height` pixels: x and y in pixels from the
// screen's bottom-left corner, z the depth along the view (0 or less: beside or behind the camera,
// and x, y are then meaningless).
Vec3 worldToScreenPoint(const Camera& camera, Vec3 world, float width, float height);

}  // namespace engine
