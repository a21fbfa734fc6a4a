/*
 * Merges nearby vertices into clusters and rebuilds the triangles on the clusters. The first pass
 * gives each vertex a key of grid cell, main joint and colour, and records its cluster in `remap`;
 * the second turns the summed positions and normals into averages; the last translates the
 * indices, leaving out collapsed and repeated triangles. `sums` and the output vertices share one
 * numbering, so they must grow together.
 */
#include "engine/render/MeshSimplify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace engine {
namespace {

// The joint with the largest weight; on a tie the earlier slot wins.
int mainJoint(const Vertex& v) {
  int best = 0;
  for (int i = 1; i < 4; ++i) {
    if (v.weights[i] > v.weights[best]) best = i;
  }
  return v.joints[best];
}

// Floor and not a plain cast: with a cell of 0.1, -0.05 falls in cell -1 and 0.05 in cell 0, where
// a cast would put both in cell 0.
int quantise(float value, float cell) { return static_cast<int>(std::floor(value / cell)); }
// Each channel, 0 to 1, is rounded to 0..15 and takes one base-16 digit, so opaque red gives 15 *
// 4096 + 15 = 61455. Colours closer than a step can share a key.
int colourKey(const Color& c) {
  auto q = [](float v) { return static_cast<int>(std::lround(v * 15)); };
  return ((q(c.r) * 16 + q(c.g)) * 16 + q(c.b)) * 16 + q(c.a);
}

}  // namespace

MeshData simplifyMesh(const MeshData& mesh, float cellSize) {
  if (cellSize <= 0) return mesh;
  using Key = std::tuple<int, int, int, int, int>;
  std::map<Key, std::uint32_t> clusterOf;
  std::vector<std::uint32_t> remap(mesh.vertices.size());
  struct Sum {
    Vec3 position, normal;
    int count = 0;
  };
  std::vector<Sum> sums;
  MeshData out;
  out.skinned = mesh.skinned;
  out.skeleton = mesh.skeleton;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vertex& v = mesh.vertices[i];
    const Key key{quantise(v.position.x, cellSize), quantise(v.position.y, cellSize), quantise(v.position.z, cellSize),
                  mesh.skinned ? mainJoint(v) : 0, colourKey(v.color)};
    auto [it, fresh] = clusterOf.try_emplace(key, static_cast<std::uint32_t>(out.vertices.size()));
    if (fresh) {
      // The cluster's first vertex supplies its colour, joints, weights and tint; only position
      // and normal are averaged later.
      out.vertices.push_back(v);
      sums.push_back({});
    }
    Sum& s = sums[it->second];
    s.position = s.position + v.position;
    s.normal = s.normal + v.normal;
    ++s.count;
    remap[i] = it->second;
  }
  for (size_t c = 0; c < out.vertices.size(); ++c) {
    out.vertices[c].position = sums[c].position * (1.0f / static_cast<float>(sums[c].count));
    const Vec3 n = sums[c].normal.normalized();
    // When the summed normals leave no direction, the first vertex's normal stays.
    if (n.magnitude() > 0) out.vertices[c].normal = n;
  }
  std::set<std::array<std::uint32_t, 3>> seen;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const std::uint32_t a = remap[mesh.indices[t]], b = remap[mesh.indices[t + 1]], c = remap[mesh.indices[t + 2]];
    if (a == b || b == c || a == c) continue;
    // The same triangle twice (with either winding kept as given) is drawn once.
    std::array<std::uint32_t, 3> rotated{a, b, c};
    while (rotated[0] != std::min({a, b, c})) rotated = {rotated[1], rotated[2], rotated[0]};
    // The smallest index is turned to the front without changing the winding: (5, 2, 9) becomes
    // (2, 9, 5), but its reverse (5, 9, 2) becomes (2, 5, 9), so two faces set back to back both
    // stay.
    if (!seen.insert(rotated).second) continue;
    out.indices.insert(out.indices.end(), {a, b, c});
  }
  if (out.indices.empty()) return mesh;
  return out;
}

}  // namespace engine
