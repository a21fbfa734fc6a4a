// Meshes of the model library uploaded to the GPU on first use. A name the library does not hold
// logs one error naming it and then draws nothing.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct MeshData;

struct GpuMesh {
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  unsigned indexType = 0;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
  bool skinned = false;
  std::string skeleton;
  // Half the mesh's footprint on the ground (largest of its x and z extents), for blob shadows.
  float footprint = 1;
};

class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // Skinned meshes (the figures) of more than this many triangles are simplified on a grid of
  // kDetailCell model units before they are uploaded.
  static constexpr size_t kDetailTriangles = 800;
  static constexpr float kDetailCell = 0.5f;

  // The uploaded mesh, or nullptr when the library has none of that name.
  const GpuMesh* get(const std::string& name);
  void clear();

 private:
  std::map<std::string, GpuMesh, std::less<>> mMeshes;
  std::map<std::string, bool, std::less<>> mMissing;
};

}  // namespace engine
