/*
 * Simplifies a flat generated grid whose triangle count, colour border and joint border are known
 * beforehand. One test looks at the reduction and the colours, the other at the joints and at the
 * case where nothing would be left.
 */
#include "engine/render/MeshSimplify.h"

#include <gtest/gtest.h>

#include <set>

namespace engine {
namespace {

// An n x n grid of quads over [0, 1] x [0, 1], red on the left half and white on the right.
MeshData grid(int n) {
  MeshData m;
  for (int y = 0; y <= n; ++y) {
    for (int x = 0; x <= n; ++x) {
      Vertex v;
      v.position = {static_cast<float>(x) / n, static_cast<float>(y) / n, 0};
      v.normal = {0, 0, 1};
      // With n = 40, columns 0 to 19 are red and column 20, at x = 0.5, is already white, so red
      // ends below 0.5 and white begins on it.
      v.color = x * 2 < n ? Color{1, 0, 0, 1} : Color::white();
      m.vertices.push_back(v);
    }
  }
  auto at = [n](int x, int y) { return static_cast<std::uint32_t>(y * (n + 1) + x); };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      m.indices.insert(m.indices.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    }
  }
  return m;
}

TEST(MeshSimplify, MergesFineDetailAndKeepsColourBorders) {
  const MeshData fine = grid(40);
  const MeshData coarse = simplifyMesh(fine, 0.1f);
  // The fine grid has 40 * 40 * 2 = 3200 triangles. A cell of 0.1 leaves about 11 clusters along
  // each side, so roughly 200 triangles.
  EXPECT_LT(coarse.indices.size() * 8, fine.indices.size()) << "at least eight times fewer triangles";
  EXPECT_GT(coarse.indices.size(), 0u);
  std::set<float> reds, whites;
  for (const Vertex& v : coarse.vertices) {
    (v.color.g == 0 ? reds : whites).insert(v.position.x);
    EXPECT_FLOAT_EQ(v.normal.z, 1);
  }
  EXPECT_FALSE(reds.empty());
  EXPECT_FALSE(whites.empty());
  // Averages of red vertices alone cannot pass the last red column; a cluster that mixed colours
  // could.
  EXPECT_LT(*reds.rbegin(), 0.5f) << "red stays on its side";
  EXPECT_GE(*whites.begin(), 0.5f);
  for (std::uint32_t i : coarse.indices) ASSERT_LT(i, coarse.vertices.size());
  for (size_t t = 0; t < coarse.indices.size(); t += 3) {
    EXPECT_NE(coarse.indices[t], coarse.indices[t + 1]);
    EXPECT_NE(coarse.indices[t + 1], coarse.indices[t + 2]);
    EXPECT_NE(coarse.indices[t], coarse.indices[t + 2]);
  }
}

TEST(MeshSimplify, KeepsJointsApartAndLeavesTinyMeshesWhole) {
  MeshData skinned = grid(10);
  skinned.skinned = true;
  for (Vertex& v : skinned.vertices) {
    v.color = Color::white();
    // The weights keep their default of 1 in the first slot, so joints[0] is the main joint.
    v.joints = {static_cast<std::uint8_t>(v.position.y < 0.5f ? 0 : 1), 0, 0, 0};
  }
  // A cell larger than the mesh would merge each joint's part into one point.
  EXPECT_EQ(simplifyMesh(skinned, 5).indices.size(), skinned.indices.size());
  // The cells from y = 0.3 to 0.6 hold vertices of both joints, so there only the joint in the key
  // keeps them apart.
  const MeshData coarse = simplifyMesh(skinned, 0.3f);
  std::set<int> joints;
  for (const Vertex& v : coarse.vertices) joints.insert(v.joints[0]);
  EXPECT_EQ(joints, (std::set<int>{0, 1}));
  EXPECT_TRUE(coarse.skinned);
}

}  // namespace
}  // namespace engine
