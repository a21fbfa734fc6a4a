// The stand-alone board scene "standalone": a flat board with its camera, background, cell bases,
// the tile template and the controller that draws the on-screen controls.
#pragma once

#include "engine/core/World.h"
#include "game/base/DeviceLanguage.h"

namespace game {

inline constexpr const char* kStandaloneScene = "standalone";

// The flat box every object of this scene is drawn with (a unit cube centred on its origin).
inline constexpr const char* kStandaloneBoxMesh = "standalone/box";

// Builds every object of the stand-alone board into `world`, its texts in `language` (the
// desktop's language setting, as for the other scenes).
void buildStandaloneScene(engine::World& world, DeviceLanguage language = DeviceLanguage::Korean);
// Registers the builder under kStandaloneScene.
void registerStandaloneScene(engine::World& world, DeviceLanguage language = DeviceLanguage::Korean);

}  // namespace game
