/*
 * Turns a world point into the camera's frame, divides by depth and scales the result to pixels.
 */
#include "engine/render/Projection.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/Components.h"

namespace engine {

Vec3 worldToScreenPoint(const Camera& camera, Vec3 world, float width, float height) {
  const Transform& t = camera.transform();
  const Vec3 local = t.rotation().inverse() * (world - t.position());
  if (local.z <= 1e-6f || width <= 0 || height <= 0) return {0, 0, local.z};
  // Half the field of view in radians: 60 degrees gives 1 / tan(30°), about 1.73.
  const float f = 1.0f / std::tan(camera.fieldOfView * 3.14159265358979f / 360.0f);
  const float aspect = width / height;
  const float ndcX = local.x / local.z * f / aspect;
  const float ndcY = local.y / local.z * f;
  // Maps -1..1 to 0..width and 0..height.
  return {(ndcX + 1) * 0.5f * width, (ndcY + 1) * 0.5f * height, local.z};
}

}  // namespace engine
