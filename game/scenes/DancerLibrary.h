// Fills the model library with everything the board draws: the cell base "cell", the dancers
// "dancer/<set>/metro-<n>" (mesh and skeleton under the same name) and the dance controllers
// "dance<set>" with their clips. Built once per run; later calls find it done.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Model.h"

namespace game {

// How a dance set's card pictures its dancer: the set's top figure in the set's own colour. The
// card's picture and its live view wear the same look, so a card keeps its dancer when chosen.
struct DancerLook {
  std::string mesh;
  engine::Color colour = engine::Color::white();
};
DancerLook danceSetCardLook(const std::vector<engine::Color>& tileColours, int set);

// How every card frames its dancer, in its picture and in the live view alike: the figure's box
// (widened by a quarter of its height on each side, for the swinging arms) seen from in front and
// a little above, over one background colour.
struct CardFraming {
  float fieldOfView = 30;  // vertical, degrees
  float pitch = 12;        // degrees down
  float margin = 0.82f;    // share of the box's half diagonal the view's half height holds
  engine::Color background{0.2f, 0.13f, 0.38f, 1};
};
inline constexpr CardFraming kCardFraming{};
// Where the camera stands for a figure whose box is min..max.
engine::Vec3 cardCameraPosition(engine::Vec3 min, engine::Vec3 max);

// Library name of the mesh (and skeleton) of the dancer of tile `value` (2 .. 2048) in `set`.
std::string dancerMeshName(int set, int value);
inline constexpr const char* kCellMesh = "cell";

// Registers the board's models into `library` unless they are already there.
void registerBoardModels(engine::ModelLibrary& library);

// The cell base: a rounded slab whose top is the floor at y = 0.
engine::MeshData buildCellMesh();

}  // namespace game
