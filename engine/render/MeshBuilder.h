// Builds smooth meshes from primitives (ellipsoids, rounded boxes, surfaces of revolution, tapered
// limbs, rings) into a MeshData, each vertex coloured and bound to joints by a skin rule. Normals
// are averaged over each primitive's own faces, so curved parts shade smoothly and separate parts
// keep their edges.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Model.h"

namespace engine {

// Decides the joints and weights of one vertex from its rest-pose position.
using SkinRule = std::function<void(Vertex&)>;

// One ring of a surface of revolution: `height` along the axis, radii across it (x and z of the
// primitive's own frame).
struct LatheRing {
  float height = 0;
  float radiusX = 0;
  float radiusZ = 0;
};

class MeshBuilder {
 public:
  explicit MeshBuilder(MeshData& mesh) : mMesh(mesh) {}

  // Every vertex follows `joint` alone.
  static SkinRule rigid(int joint);
  // Weights blend by height between consecutive (y, joint) stops, which must rise; below the first
  // stop or above the last the nearest joint takes it all.
  static SkinRule alongHeight(std::vector<std::pair<float, int>> stops);
  // The shortest rotation that turns direction `from` onto direction `to`.
  static Quat rotationBetween(Vec3 from, Vec3 to);

  // An ellipsoid around `center`, turned by `rotation`.
  void ellipsoid(Vec3 center, Vec3 radii, Color color, const SkinRule& skin, Quat rotation = {}, int rings = 8,
                 int segments = 14);
  // A box with rounded edges (a superellipsoid; `roundness` 0 is an ellipsoid, toward 1 a box).
  void roundedBox(Vec3 center, Vec3 halfSize, float roundness, Color color, const SkinRule& skin, Quat rotation = {},
                  int rings = 10, int segments = 20);
  // A surface of revolution along the +y axis of a frame at `base` turned by `rotation`. The
  // profile runs like a globe's meridian, from the bottom up with the outside on its right, so the
  // faces turn outward. Rings of zero radius close the ends; otherwise the ends stay open unless
  // `capEnds`.
  void lathe(Vec3 base, Quat rotation, const std::vector<LatheRing>& rings, Color color, const SkinRule& skin,
             int segments = 14, bool capEnds = false);
  // A tapered capsule from `a` (radius ra) to `b` (radius rb) with round ends whose centres sit on
  // the two points, so a limb turning about a joint at either end keeps its surface closed.
  void limb(Vec3 a, Vec3 b, float ra, float rb, Color color, const SkinRule& skin, int segments = 10);
  // A ring (torus) around `center` in the plane normal to the frame's y axis.
  void torus(Vec3 center, Quat rotation, float ringRadius, float tubeRadius, Color color, const SkinRule& skin,
             int segments = 16, int sides = 6);

  // A box with flat faces and sharp edges (a speaker cabinet, a truss plate).
  void box(Vec3 center, Vec3 halfSize, Color color, const SkinRule& skin, Quat rotation = {});
  // A flat four-cornered panel a..d (counter-clockwise seen from its front), each corner in its own
  // colour so the panel shades as a gradient (a floor, a backdrop).
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb, Color cc, Color cd, const SkinRule& skin);

  size_t vertexCount() const { return mMesh.vertices.size(); }

 private:
  // A grid of `rows` x `cols` points, closed around the columns (and around the rows when
  // `wrapRows`), turned into triangles with normals averaged over the grid's faces.
  void grid(const std::vector<Vec3>& points, int rows, int cols, bool wrapRows, Color color, const SkinRule& skin);

  MeshData& mMesh;
};

}  // namespace engine
