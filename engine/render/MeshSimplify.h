// Fewer triangles for meshes drawn small: vertex clustering on a grid. Vertices that fall in the
// same grid cell, follow the same main joint and share a colour become one (at their average
// place), and triangles left with fewer than three corners are dropped. Colour borders (eyes,
// trims) and the skin's joint borders survive; only detail finer than the grid goes.
#pragma once

#include "engine/render/Model.h"

namespace engine {

// The simplified mesh; `cellSize` is in model units. A mesh that would lose everything (a cell
// size larger than the mesh) is returned unchanged.
MeshData simplifyMesh(const MeshData& mesh, float cellSize);

}  // namespace engine
