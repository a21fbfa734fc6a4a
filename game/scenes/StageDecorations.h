// The dance stage around the board: a floor and a backdrop that are always there, and the eight
// decorations that stand while their stages are owned. Each decoration has its own place around
// and behind the board, so all of them stand at once without covering a tile.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Model.h"

namespace game {

class GameSetting;

inline constexpr int kStageDecorationCount = 8;
// Meshes of the decorations beyond the floor and the backdrop (the dancers use the board's).
inline constexpr int kStageMeshCount = 10;

// Registers the floor, backdrop and decoration meshes into `library` unless they are there.
void registerStageModels(engine::ModelLibrary& library);

// Builds the floor and the backdrop, and the eight decorations (inactive), returned in stage order.
std::vector<engine::Ref<engine::Object>> buildStage(engine::World& world, const GameSetting& setting);

}  // namespace game
