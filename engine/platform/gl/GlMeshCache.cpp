/*
 * Uploads meshes from the shared model library into GL buffers when they are first asked for, and
 * hands out pointers to the stored entries. Names that cannot be drawn are remembered separately,
 * so the library is asked and the error logged once until clear() empties both maps. Uploading and
 * clearing both need the GL context to be current.
 */
#include "engine/platform/gl/GlMeshCache.h"

#include "engine/platform/gl/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/MeshSimplify.h"
#include "engine/render/Model.h"

namespace engine {

GlMeshCache::~GlMeshCache() { clear(); }

// Pointers handed out by get() dangle after this. Missing names are forgotten too, so they are
// looked up and logged anew.
void GlMeshCache::clear() {
  for (auto& [name, m] : mMeshes) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
  mMeshes.clear();
  mMissing.clear();
}

const GpuMesh* GlMeshCache::get(const std::string& name) {
  if (auto it = mMeshes.find(name); it != mMeshes.end()) return &it->second;
  if (mMissing.count(name)) return nullptr;
  const MeshData* data = ModelLibrary::shared().mesh(name);
  if (!data || data->vertices.empty() || data->indices.empty()) {
    logError("mesh \"" + name + "\" is not in the model library; it is not drawn");
    mMissing[name] = true;
    return nullptr;
  }
  // A software renderer spends its frame setting up triangles: detail finer than the grid that a
  // figure a few hundred pixels tall cannot show goes before the upload.
  MeshData simplified;
  // 2400 indices are exactly 800 triangles and stay as they are; 2403 make 801 and are simplified.
  if (data->skinned && data->indices.size() / 3 > kDetailTriangles) {
    simplified = simplifyMesh(*data, kDetailCell);
    data = &simplified;
  }
  GpuMesh m;
  m.skinned = data->skinned;
  m.skeleton = data->skeleton;
  m.indexCount = static_cast<int>(data->indices.size());
  float extent = 0;
  // Measured from the model's origin, not between its sides: x from -2 to 1 with z within 1.5
  // gives 2.
  for (const Vertex& v : data->vertices) extent = std::max({extent, std::fabs(v.position.x), std::fabs(v.position.z)});
  m.footprint = extent > 0 ? extent : 1;

  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(Vertex)), data->vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  // The vertex array object records this binding, so it must be made while m.vao is bound; drawing
  // then needs only the vao.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  if (data->vertices.size() <= 0xFFFF) {
    // Sixteen-bit indices halve what the driver reads per triangle.
    std::vector<std::uint16_t> shortIndices(data->indices.begin(), data->indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices.size() * sizeof(std::uint16_t)),
                 shortIndices.data(), GL_STATIC_DRAW);
    m.indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    m.indexType = GL_UNSIGNED_INT;
  }
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribIPointer(3, 4, GL_UNSIGNED_BYTE, stride, at(offsetof(Vertex, joints)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, weights)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, tint)));
  glBindVertexArray(0);
  // Entries of a std::map do not move when others are added, so the pointer holds until clear().
  return &mMeshes.emplace(name, m).first->second;
}

}  // namespace engine
