// The warm key, cool fill and soft ambient that light the dancers, in the board scene and in the
// tools that render still pictures of them.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace game {

struct StudioLights {
  engine::Vec3 keyAngles;  // euler degrees
  float keyIntensity;
  engine::Vec3 fillAngles;
  float fillIntensity;
  engine::Color ambient;
};

// Creates the three light objects in `world` under the given names.
void addStudioLights(engine::World& world, const StudioLights& lights, const char* keyName = "Key",
                     const char* fillName = "Fill", const char* ambientName = "Ambient");

}  // namespace game
