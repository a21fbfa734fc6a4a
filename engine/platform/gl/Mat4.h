// Column-major 4x4 matrices for the renderer: model transforms, the camera's view and
// projection, and the joint matrices of skinned meshes.
#pragma once

#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  const float* data() const { return m.data(); }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
        r.at(row, c) = s;
      }
    }
    return r;
  }
  Vec3 transformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }

  // Translation * rotation * scale.
  static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
    const Vec3 x = q * Vec3{1, 0, 0};
    const Vec3 y = q * Vec3{0, 1, 0};
    const Vec3 z = q * Vec3{0, 0, 1};
    Mat4 r;
    r.m = {x.x * s.x, x.y * s.x, x.z * s.x, 0, y.x * s.y, y.y * s.y, y.z * s.y, 0,
           z.x * s.z, z.y * s.z, z.z * s.z, 0, t.x,       t.y,       t.z,       1};
    return r;
  }
  // Inverse of translation * rotation (no scale).
  static Mat4 inverseTR(Vec3 t, Quat q) {
    const Quat inv = q.inverse();
    const Vec3 it = inv * Vec3{-t.x, -t.y, -t.z};
    return trs(it, inv, Vec3::one());
  }

  // The game's cameras look along their +z with y up and x to the right; OpenGL's eye space looks
  // along -z, so the view flips z.
  static Mat4 view(Vec3 eye, Quat rotation) {
    const Vec3 r = rotation * Vec3{1, 0, 0};
    const Vec3 u = rotation * Vec3{0, 1, 0};
    const Vec3 f = rotation * Vec3{0, 0, 1};
    Mat4 v;
    v.at(0, 0) = r.x; v.at(0, 1) = r.y; v.at(0, 2) = r.z; v.at(0, 3) = -Vec3::dot(r, eye);
    v.at(1, 0) = u.x; v.at(1, 1) = u.y; v.at(1, 2) = u.z; v.at(1, 3) = -Vec3::dot(u, eye);
    v.at(2, 0) = -f.x; v.at(2, 1) = -f.y; v.at(2, 2) = -f.z; v.at(2, 3) = Vec3::dot(f, eye);
    return v;
  }
  static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    const float f = 1.0f / std::tan(fovYDeg * 3.14159265358979f / 360.0f);
    Mat4 p;
    p.m.fill(0);
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    p.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    p.at(3, 2) = -1;
    return p;
  }
};

}  // namespace engine
