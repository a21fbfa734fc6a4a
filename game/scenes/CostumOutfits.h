// The nine costumes of the model-view dancer: costume 0 is the starting look (the star of the
// first dance set, its clothes in the tile colour); the others are outfits in their own colours,
// built on the same figure so every dance fits them.
#pragma once

#include <string>

#include "engine/render/Model.h"

namespace game {

inline constexpr int kCostumOutfitCount = 9;

// Library name of costume `index`'s mesh; costume 0 and any index outside the list give the
// starting look.
std::string costumMeshName(int index);

// Registers costumes 1 to 8 (mesh and skeleton under the same name) unless they are there.
void registerCostumModels(engine::ModelLibrary& library);

}  // namespace game
