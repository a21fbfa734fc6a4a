// Box colliders and ray casts against them.
#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class World;
class Object;

// An axis-aligned box (in the object's local axes, scaled by its transform) around `center`.
class BoxCollider : public Behaviour {
 public:
  Vec3 center;
  Vec3 size = Vec3::one();
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  float distance = 0;
  Vec3 point;
};

// The nearest collider of an active object hit by the ray from `origin` along `direction`
// within `maxDistance`, or nothing.
std::optional<RaycastHit> raycast(const World& world, Vec3 origin, Vec3 direction, float maxDistance = 1e9f);

}  // namespace engine
