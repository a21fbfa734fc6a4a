/*
 * Turns the ray into each enabled box's own axes and clips its length between the box's three
 * pairs of faces. The nearest box that leaves a piece of the ray uncut is the answer, with its
 * entry point computed back in world space.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"

namespace engine {

std::optional<RaycastHit> raycast(const World& world, Vec3 origin, Vec3 direction, float maxDistance) {
  const Vec3 dirWorld = direction.normalized();
  std::optional<RaycastHit> best;
  for (BoxCollider* box : world.findObjectsOfType<BoxCollider>()) {
    if (!box->enabled()) continue;
    const Transform& t = box->transform();
    // Work in the box's local frame, where it is axis aligned.
    const Quat inv = t.rotation().inverse();
    const Vec3 scale = t.lossyScale();
    // Only position and rotation are undone; the scale goes into half and c instead. So t stays a
    // distance in world units and can be compared between boxes.
    const Vec3 o = inv * (origin - t.position());
    const Vec3 d = inv * dirWorld;
    const Vec3 half{std::abs(box->size.x * scale.x) / 2, std::abs(box->size.y * scale.y) / 2,
                    std::abs(box->size.z * scale.z) / 2};
    const Vec3 c = box->center * scale;
    // The stretch of ray still inside the box. It starts at 0, so an origin inside the box hits at
    // distance 0.
    float tMin = 0, tMax = maxDistance;
    bool hit = true;
    const float oa[3] = {o.x - c.x, o.y - c.y, o.z - c.z};
    const float da[3] = {d.x, d.y, d.z};
    const float ha[3] = {half.x, half.y, half.z};
    for (int axis = 0; axis < 3 && hit; ++axis) {
      // A ray parallel to these faces can't be clipped by them: it misses unless it starts between
      // them.
      if (std::abs(da[axis]) < 1e-8f) {
        if (oa[axis] < -ha[axis] || oa[axis] > ha[axis]) hit = false;
        continue;
      }
      // With half size 1, origin -5 and direction 1, the faces lie at 4 and 6.
      float t1 = (-ha[axis] - oa[axis]) / da[axis];
      float t2 = (ha[axis] - oa[axis]) / da[axis];
      if (t1 > t2) std::swap(t1, t2);
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
      if (tMin > tMax) hit = false;
    }
    if (hit && (!best || tMin < best->distance)) best = RaycastHit{box, tMin, origin + dirWorld * tMin};
  }
  return best;
}

}  // namespace engine
