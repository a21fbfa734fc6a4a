/*
 * Builds primitives into an empty MeshData and checks the triangles and vertices that come out.
 * The closed shapes share one parameterised test, which measures every face and normal against a
 * point inside the shape. A torus has no single point that lies behind all its faces, and a flat
 * panel has no inside, so each has a test of its own. The remaining tests call the static helpers,
 * a skin rule and a rotation, without building a mesh.
 */
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine {
namespace {

// One test parameter. `build` is a function and not a ready mesh, so each test run fills its own
// MeshData. `inside` must lie behind every face; in a convex shape any interior point does.
struct Shape {
  std::string name;
  std::function<void(MeshBuilder&)> build;
  Vec3 inside;  // a point inside the closed shape
};

class ClosedShapeTest : public ::testing::TestWithParam<Shape> {};

// Every triangle faces away from the inside and every normal points out, so back-face culling
// keeps the outside and lighting falls on the right side.
TEST_P(ClosedShapeTest, FacesAndNormalsPointOutward) {
  MeshData mesh;
  MeshBuilder b(mesh);
  GetParam().build(b);
  ASSERT_FALSE(mesh.indices.empty());
  const Vec3 inside = GetParam().inside;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const Vec3 a = mesh.vertices[mesh.indices[i]].position, p = mesh.vertices[mesh.indices[i + 1]].position,
               q = mesh.vertices[mesh.indices[i + 2]].position;
    const Vec3 centre = (a + p + q) * (1.0f / 3);
    // The cross product of two edges points to the side from which the corners run
    // counter-clockwise, so a positive dot product means that side is the outside. The comparison
    // is strict: a triangle with no area gives 0 and fails, so the poles and caps may not produce
    // collapsed faces.
    EXPECT_GT(Vec3::dot(Vec3::cross(p - a, q - a), centre - inside), 0) << "triangle " << i / 3;
  }
  for (const Vertex& v : mesh.vertices) {
    EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-4f);
    EXPECT_GT(Vec3::dot(v.normal, v.position - inside), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, ClosedShapeTest,
    ::testing::Values(
        Shape{"ellipsoid", [](MeshBuilder& b) { b.ellipsoid({1, 2, 3}, {2, 1, 0.5f}, Color::white(), MeshBuilder::rigid(0)); }, {1, 2, 3}},
        Shape{"turnedBox",
              [](MeshBuilder& b) {
                b.roundedBox({0, 1, 0}, {3, 1, 2}, 0.8f, Color::white(), MeshBuilder::rigid(0), Quat::euler(20, 30, 0));
              },
              {0, 1, 0}},
        Shape{"flatBox",
              [](MeshBuilder& b) { b.box({2, 1, -1}, {3, 1, 0.5f}, Color::white(), MeshBuilder::rigid(0), Quat::euler(10, 40, 0)); },
              {2, 1, -1}},
        Shape{"limb", [](MeshBuilder& b) { b.limb({0, 0, 0}, {1, -3, 1}, 0.6f, 0.3f, Color::white(), MeshBuilder::rigid(0)); },
              {0.5f, -1.5f, 0.5f}},
        Shape{"cappedLathe",
              [](MeshBuilder& b) {
                // The end rings have radii 1 and 0.5, not zero, so `capEnds` is what closes this
                // shape, and the cap faces go through the same checks. The inside point sits at
                // half of the height of 2.
                b.lathe({0, 0, 0}, {}, {{0, 1, 1}, {1, 1.2f, 0.8f}, {2, 0.5f, 0.5f}}, Color::white(), MeshBuilder::rigid(0), 16,
                        true);
              },
              {0, 1, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(MeshBuilderTest, TorusFacesPointAwayFromItsTube) {
  MeshData mesh;
  MeshBuilder b(mesh);
  b.torus({0, 0, 0}, {}, 2, 0.5f, Color::white(), MeshBuilder::rigid(0));
  for (const Vertex& v : mesh.vertices) {
    const Vec3 flat{v.position.x, 0, v.position.z};
    // The nearest point of the ring's centre line, which has radius 2. With a tube of 0.5 no
    // vertex comes closer to the axis than 1.5, so the flattened vector has a direction to
    // normalise.
    const Vec3 tubeCentre = flat.normalized() * 2.0f;
    // Normals averaged over flat faces only come near the true tube direction; 0.9 allows about 25
    // degrees between them.
    EXPECT_GT(Vec3::dot(v.normal, (v.position - tubeCentre).normalized()), 0.9f);
    EXPECT_NEAR((v.position - tubeCentre).magnitude(), 0.5f, 1e-4f);
  }
}

TEST(MeshBuilderTest, HeightSkinBlendsBetweenStopsAndClampsOutside) {
  const SkinRule skin = MeshBuilder::alongHeight({{0, 3}, {2, 5}});
  struct Case {
    float y;
    int first, second;
    float secondWeight;
  };
  // At y = 1, halfway between the stops at 0 and 2, each joint gets half. The stops themselves
  // differ: y = 0 already counts as clamped, with joint 3 in both slots, while y = 2 is still the
  // end of the blend, with joint 5 at full weight in the second slot.
  for (const Case& c : {Case{-1, 3, 3, 0}, Case{0, 3, 3, 0}, Case{1, 3, 5, 0.5f}, Case{2, 3, 5, 1}, Case{4, 5, 5, 0}}) {
    Vertex v;
    v.position = {0, c.y, 0};
    skin(v);
    EXPECT_EQ(v.joints[0], c.first) << "at " << c.y;
    EXPECT_EQ(v.joints[1], c.second) << "at " << c.y;
    EXPECT_NEAR(v.weights[1], c.secondWeight, 1e-5f) << "at " << c.y;
    EXPECT_NEAR(v.weights[0] + v.weights[1], 1.0f, 1e-6f);
  }
}

TEST(MeshBuilderTest, RotationBetweenTurnsOneDirectionOntoAnother) {
  // A quarter turn, two opposite directions (their cross product is zero, so it gives no axis),
  // two vectors that are not of unit length, and a direction turned onto itself.
  const Vec3 cases[][2] = {{{0, 1, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, -1, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 0, 1}, {0, 0, 1}}};
  for (const auto& c : cases) {
    const Vec3 turned = MeshBuilder::rotationBetween(c[0], c[1]) * c[0].normalized();
    const Vec3 want = c[1].normalized();
    EXPECT_NEAR((turned - want).magnitude(), 0, 1e-4f);
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A panel is two triangles facing the side its corners turn counter-clockwise on, each corner in
// its own colour.
TEST(MeshBuilderQuad, FacesItsFrontWithACornerColourEach) {
  MeshData mesh;
  MeshBuilder b(mesh);
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white = Color::white();
  // The corners run counter-clockwise seen from +z, since (1,0,0) x (0,1,0) = (0,0,1), so the
  // normals and both triangles must face +z.
  b.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, red, green, blue, white, MeshBuilder::rigid(0));
  ASSERT_EQ(mesh.vertices.size(), 4u);
  ASSERT_EQ(mesh.indices.size(), 6u);
  // The vertices must keep the order a to d, because each colour is matched by index.
  const Color expected[] = {red, green, blue, white};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(mesh.vertices[i].color, expected[i]);
    EXPECT_NEAR(mesh.vertices[i].normal.z, 1.0f, 1e-5f);
  }
  for (size_t i = 0; i < 6; i += 3) {
    const Vec3 a = mesh.vertices[mesh.indices[i]].position, p = mesh.vertices[mesh.indices[i + 1]].position,
               q = mesh.vertices[mesh.indices[i + 2]].position;
    EXPECT_GT(Vec3::cross(p - a, q - a).z, 0) << "triangle " << i / 3;
  }
}

}  // namespace
}  // namespace engine
