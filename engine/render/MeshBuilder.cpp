/*
 * Builds simple solids as triangles and appends them to one mesh, `mMesh`, so a model is made by
 * calling the shape methods one after another. The round shapes compute rows of points and hand
 * them to `grid`, which makes triangles, smooth normals and vertices; `ellipsoid` goes there
 * through `roundedBox` and `limb` through `lathe`. Flat shapes go through `quad`, whose corners
 * are not shared, so their edges stay sharp. A skin rule is called on each finished vertex to fill
 * in its joints and weights. New indices are offset by the vertices already present, so earlier
 * shapes are left untouched.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// The cross product has length sin(angle) and w is 1 + cos(angle); scaled to length 1 these are
// the sine and cosine of half the angle, as a quaternion needs. From +x to +y gives (0, 0, 1, 1) /
// sqrt(2), a quarter turn about z.
Quat MeshBuilder::rotationBetween(Vec3 from, Vec3 to) {
  const Vec3 f = from.normalized();
  const Vec3 t = to.normalized();
  const float d = Vec3::dot(f, t);
  // Near this point the cross product and 1 + d both go to zero, so the division by `n` below
  // would lose all precision.
  if (d < -0.9999f) {
    // Opposite directions: half a turn about any axis across them.
    Vec3 axis = Vec3::cross({1, 0, 0}, f);
    // The first cross product vanishes when `f` lies along x; z is then square to it and gives a
    // usable axis.
    if (axis.magnitude() < 1e-3f) axis = Vec3::cross({0, 0, 1}, f);
    return Quat::axisAngle(axis, 180);
  }
  const Vec3 c = Vec3::cross(f, t);
  Quat q{c.x, c.y, c.z, 1 + d};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

namespace {

// |base|^exponent with the sign of base: the superellipsoid's squared-off curve.
float signedPow(float base, float exponent) {
  const float m = std::pow(std::fabs(base), exponent);
  return base < 0 ? -m : m;
}

}  // namespace

// The joint number is narrowed to 8 bits, so it must lie in 0..255.
SkinRule MeshBuilder::rigid(int joint) {
  return [joint](Vertex& v) {
    v.joints = {static_cast<std::uint8_t>(joint), 0, 0, 0};
    v.weights = {1, 0, 0, 0};
  };
}

// Each stop pairs a height with a joint, and the heights must rise from first to last. Vertices
// below the first or above the last stop follow that stop's joint alone. The rule owns its copy of
// the stops, so it may outlive the caller's list.
SkinRule MeshBuilder::alongHeight(std::vector<std::pair<float, int>> stops) {
  assert(!stops.empty() && "a height skin needs at least one stop");
  return [stops = std::move(stops)](Vertex& v) {
    const float y = v.position.y;
    auto set = [&v](int a, int b, float wb) {
      v.joints = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), 0, 0};
      v.weights = {1 - wb, wb, 0, 0};
    };
    if (y <= stops.front().first) return set(stops.front().second, stops.front().second, 0);
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
      // The checks before this one have failed, so the vertex lies between stops i and i + 1. With
      // stops at heights 0 and 2, a vertex at 0.5 has t = 0.25 and gives the upper joint 0.0625 *
      // 2.5 = 0.156 of the weight, the lower one the rest.
      if (y <= stops[i + 1].first) {
        const float span = stops[i + 1].first - stops[i].first;
        const float t = span > 0 ? (y - stops[i].first) / span : 1.0f;
        // Smoothstep, so a bend spreads over the blend zone without a crease at its ends.
        return set(stops[i].second, stops[i + 1].second, t * t * (3 - 2 * t));
      }
    }
    set(stops.back().second, stops.back().second, 0);
  };
}

// Points come row by row, `cols` to a row. Columns close into a loop, rows only with `wrapRows`.
// Faces point outward only if rows run upward while columns turn from +x towards +z, as y cross z
// is +x; reversing one of the two turns the surface inside out. `skin` must be callable here.
void MeshBuilder::grid(const std::vector<Vec3>& points, int rows, int cols, bool wrapRows, Color color,
                       const SkinRule& skin) {
  assert(static_cast<int>(points.size()) == rows * cols && "grid points must fill rows x cols");
  // Taken before any vertex is added. The triangles count from 0 within `points` and are shifted
  // by this when stored.
  const auto first = static_cast<std::uint32_t>(mMesh.vertices.size());
  std::vector<Vec3> normals(points.size());
  auto at = [cols](int r, int c) { return static_cast<std::uint32_t>(r * cols + c); };
  // A closed surface has one more span, which joins the last row to row 0 through the modulo
  // below.
  const int rowSpans = wrapRows ? rows : rows - 1;
  for (int r = 0; r < rowSpans; ++r) {
    const int r1 = (r + 1) % rows;
    for (int c = 0; c < cols; ++c) {
      const int c1 = (c + 1) % cols;
      // Rows run along the surface and columns around it: (down-row, around) winds outward.
      const std::uint32_t tri[2][3] = {{at(r, c), at(r1, c), at(r, c1)}, {at(r, c1), at(r1, c), at(r1, c1)}};
      for (const auto& t : tri) {
        // The length of this cross product is twice the triangle's area, so large triangles weigh
        // more in the normals summed at their corners.
        const Vec3 n = Vec3::cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]);
        if (n.magnitude() < 1e-9f) continue;  // a pole's collapsed triangle adds nothing
        for (std::uint32_t i : t) normals[i] = normals[i] + n;
        mMesh.indices.insert(mMesh.indices.end(), {first + t[0], first + t[1], first + t[2]});
      }
    }
  }
  // A row collapsed to one point (a pole) shares one normal, or the tip shades as a star.
  for (int r = 0; r < rows; ++r) {
    float spread = 0;
    for (int c = 1; c < cols; ++c) spread = std::max(spread, (points[at(r, c)] - points[at(r, 0)]).magnitude());
    if (spread > 1e-5f) continue;
    Vec3 sum;
    // The sum must be complete before it is written back, since the second loop overwrites the
    // normals it is made of.
    for (int c = 0; c < cols; ++c) sum = sum + normals[at(r, c)];
    for (int c = 0; c < cols; ++c) normals[at(r, c)] = sum;
  }
  // Vertices are added in the order of `points`, which the stored indices rely on. The rule runs
  // last and so sees position, normal and colour already set.
  for (size_t i = 0; i < points.size(); ++i) {
    Vertex v;
    v.position = points[i];
    v.normal = normals[i].normalized();
    v.color = color;
    skin(v);
    mMesh.vertices.push_back(v);
  }
}

// Roundness 0 makes the exponent 1, which leaves the sines and cosines as they are: a plain
// ellipsoid.
void MeshBuilder::ellipsoid(Vec3 center, Vec3 radii, Color color, const SkinRule& skin, Quat rotation, int rings,
                            int segments) {
  roundedBox(center, radii, 0, color, skin, rotation, rings, segments);
}

// A higher `roundness` gives a squarer shape: the exponent falls from 1 at 0 to 0.1 at 1. At 45
// degrees the cosine 0.707 then becomes 0.966, pushing the point almost into the corner of the
// box.
void MeshBuilder::roundedBox(Vec3 center, Vec3 halfSize, float roundness, Color color, const SkinRule& skin,
                             Quat rotation, int rings, int segments) {
  const float e = 1 - 0.9f * std::clamp(roundness, 0.0f, 1.0f);
  std::vector<Vec3> points;
  // `rings` counts the spans between rows. With 4 the rows stand at -90, -45, 0, 45 and 90
  // degrees.
  const int rows = rings + 1;
  points.reserve(static_cast<size_t>(rows * segments));
  for (int r = 0; r < rows; ++r) {
    const float phi = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int c = 0; c < segments; ++c) {
      const float theta = 2 * kPi * static_cast<float>(c) / static_cast<float>(segments);
      // The poles are exact, so their collapsed triangles vanish instead of facing anywhere.
      const float cp = r == 0 || r == rings ? 0.0f : signedPow(std::cos(phi), e);
      const Vec3 local{halfSize.x * cp * signedPow(std::cos(theta), e), halfSize.y * signedPow(std::sin(phi), e),
                       halfSize.z * cp * signedPow(std::sin(theta), e)};
      points.push_back(center + rotation * local);
    }
  }
  grid(points, rows, segments, false, color, skin);
}

// Turns a profile of rings about the local y axis, then rotates it and moves it to `base`. The
// rings must be listed by rising height for the faces to point outward, and there must be at least
// one when the ends are capped.
void MeshBuilder::lathe(Vec3 base, Quat rotation, const std::vector<LatheRing>& rings, Color color,
                        const SkinRule& skin, int segments, bool capEnds) {
  std::vector<LatheRing> profile;
  // A cap is an extra ring of radius 0 at the same height. A profile that already ends in a point
  // needs none. The cap shares the rim's vertices, so shading runs smoothly over the edge.
  if (capEnds && rings.front().radiusX > 0) profile.push_back({rings.front().height, 0, 0});
  profile.insert(profile.end(), rings.begin(), rings.end());
  if (capEnds && rings.back().radiusX > 0) profile.push_back({rings.back().height, 0, 0});
  std::vector<Vec3> points;
  points.reserve(profile.size() * static_cast<size_t>(segments));
  for (const LatheRing& ring : profile) {
    for (int c = 0; c < segments; ++c) {
      const float theta = 2 * kPi * static_cast<float>(c) / static_cast<float>(segments);
      const Vec3 local{ring.radiusX * std::cos(theta), ring.height, ring.radiusZ * std::sin(theta)};
      points.push_back(base + rotation * local);
    }
  }
  grid(points, static_cast<int>(profile.size()), segments, false, color, skin);
}

// Builds a capsule standing on the y axis and turns it towards `b`. The round ends reach beyond
// the two points: with length 10 and radii 1 and 2 the heights run from -1 to 12.
void MeshBuilder::limb(Vec3 a, Vec3 b, float ra, float rb, Color color, const SkinRule& skin, int segments) {
  const Vec3 axis = b - a;
  const float length = axis.magnitude();
  // With both points in one place there is no direction to turn to, so the default rotation stays
  // and the two half balls meet.
  const Quat rotation = length > 1e-6f ? rotationBetween({0, 1, 0}, axis) : Quat{};
  constexpr int kCapRings = 4;
  std::vector<LatheRing> rings;
  for (int k = 0; k <= kCapRings; ++k) {
    const float alpha = -kPi / 2 + (kPi / 2) * static_cast<float>(k) / kCapRings;
    // The exact zero closes the tip to a single point, so `lathe` adds no cap and `grid` gives the
    // whole row one normal.
    const float across = k == 0 ? 0.0f : ra * std::cos(alpha);
    rings.push_back({ra * std::sin(alpha), across, across});
  }
  // This half starts at height `length` with radius `rb`, while the one before ended at height 0
  // with radius `ra`. The span between those two rings is the limb's straight or tapering side.
  for (int k = 0; k <= kCapRings; ++k) {
    const float alpha = (kPi / 2) * static_cast<float>(k) / kCapRings;
    const float across = k == kCapRings ? 0.0f : rb * std::cos(alpha);
    rings.push_back({length + rb * std::sin(alpha), across, across});
  }
  lathe(a, rotation, rings, color, skin, segments);
}

// Rows go round the tube and columns round the ring, and both close on themselves. `ringRadius`
// runs to the middle of the tube: with 5 and a tube of 1 the surface lies between 4 and 6 from the
// axis.
void MeshBuilder::torus(Vec3 center, Quat rotation, float ringRadius, float tubeRadius, Color color,
                        const SkinRule& skin, int segments, int sides) {
  std::vector<Vec3> points;
  points.reserve(static_cast<size_t>(segments * sides));
  for (int r = 0; r < sides; ++r) {
    const float v = 2 * kPi * static_cast<float>(r) / static_cast<float>(sides);
    for (int c = 0; c < segments; ++c) {
      const float theta = 2 * kPi * static_cast<float>(c) / static_cast<float>(segments);
      const float reach = ringRadius + tubeRadius * std::cos(v);
      points.push_back(center + rotation * Vec3{reach * std::cos(theta), tubeRadius * std::sin(v), reach * std::sin(theta)});
    }
  }
  grid(points, sides, segments, true, color, skin);
}

// The corners go round the edge counter-clockwise as seen from the front. The one normal comes
// from a, b and d, so c should lie in their plane. An empty skin rule is allowed here and leaves
// joints and weights at their defaults.
void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb, Color cc, Color cd, const SkinRule& skin) {
  const Vec3 n = Vec3::cross(b - a, d - a).normalized();
  const auto first = static_cast<std::uint32_t>(mMesh.vertices.size());
  const Vec3 corners[] = {a, b, c, d};
  const Color colors[] = {ca, cb, cc, cd};
  for (int i = 0; i < 4; ++i) {
    Vertex v;
    v.position = corners[i];
    v.normal = n;
    v.color = colors[i];
    if (skin) skin(v);
    mMesh.vertices.push_back(v);
  }
  // Splits the face along the diagonal from a to c, into a-b-c and a-c-d, both wound the same way.
  for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mMesh.indices.push_back(first + k);
}

// Six separate quads give 24 vertices and 36 indices. Corners are repeated for each face because
// every face needs its own flat normal.
void MeshBuilder::box(Vec3 center, Vec3 halfSize, Color color, const SkinRule& skin, Quat rotation) {
  // Takes the corner as signs, -1 or 1 on each axis, and turns it about the centre, so the
  // windings below hold for a rotated box as well.
  auto at = [&](float x, float y, float z) { return center + rotation * Vec3{x * halfSize.x, y * halfSize.y, z * halfSize.z}; };
  // Each face counter-clockwise seen from outside.
  quad(at(-1, -1, 1), at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1), color, color, color, color, skin);      // +z
  quad(at(1, -1, -1), at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1), color, color, color, color, skin);  // -z
  quad(at(1, -1, 1), at(1, -1, -1), at(1, 1, -1), at(1, 1, 1), color, color, color, color, skin);      // +x
  quad(at(-1, -1, -1), at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1), color, color, color, color, skin);  // -x
  quad(at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1), at(-1, 1, -1), color, color, color, color, skin);      // +y
  quad(at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), at(-1, -1, 1), color, color, color, color, skin);  // -y
}

}  // namespace engine
