// Plain stand-in figures for the window tests: one white, lightly skinned block figure under
// every dancer name the board scene uses, a floor slab as the cell with a plate as its light, and a
// bobbing clip, so the tests see the material colours the board gives its tiles and do not depend
// on the real models.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Model.h"

namespace test {

inline void addBox(engine::MeshData& mesh, engine::Vec3 min, engine::Vec3 max, int joint) {
  using engine::Vec3;
  const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& normal : n) {
    // The four corners of the face whose outward normal is `normal`, going round it.
    const Vec3 u = normal.x != 0 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 v = Vec3::cross(normal, u);
    const Vec3 c{(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
    const Vec3 h{(max.x - min.x) / 2, (max.y - min.y) / 2, (max.z - min.z) / 2};
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int k = 0; k < 4; ++k) {
      const float su = (k == 1 || k == 2) ? 1.0f : -1.0f;
      const float sv = (k >= 2) ? 1.0f : -1.0f;
      const Vec3 p = c + normal * h + u * su * h + v * sv * h;
      engine::Vertex vert;
      vert.position = p;
      vert.normal = normal;
      vert.joints = {static_cast<std::uint8_t>(joint), 0, 0, 0};
      mesh.vertices.push_back(vert);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

inline void registerStandInModels() {
  auto& lib = engine::ModelLibrary::shared();
  auto skeleton = std::make_shared<engine::Skeleton>();
  skeleton->joints = {{"hips", -1, {0, 5, 0}, {}}, {"spine", 0, {0, 3, 0}, {}}};
  lib.addSkeleton("standin", skeleton);

  auto figure = std::make_shared<engine::MeshData>();
  figure->skinned = true;
  figure->skeleton = "standin";
  addBox(*figure, {-4, 0, -3}, {4, 7, 3}, 0);
  addBox(*figure, {-3.5f, 7, -2.5f}, {3.5f, 13, 2.5f}, 1);
  for (int set = 0; set < 6; ++set) {
    for (int n = 2; n <= 2048; n *= 2) lib.addMesh("dancer/" + std::to_string(set) + "/metro-" + std::to_string(n), figure);
  }

  auto cell = std::make_shared<engine::MeshData>();
  addBox(*cell, {-9, -1.5f, -9}, {9, 0, 9}, 0);
  for (auto& v : cell->vertices) v.color = {0.24f, 0.2f, 0.36f, 1};
  lib.addMesh("cell", cell);
  // The cell's light: a thin plate on its top in the same dark colour.
  auto light = std::make_shared<engine::MeshData>();
  addBox(*light, {-7, 0, -7}, {7, 0.1f, 7}, 0);
  for (auto& v : light->vertices) v.color = {0.24f, 0.2f, 0.36f, 1};
  lib.addMesh("cell-light", light);

  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = "standin-bob";
  clip->length = 1;
  engine::JointTrack track;
  track.joint = 1;
  track.times = {0, 0.5f, 1};
  track.rotations = {engine::Quat::axisAngle({0, 0, 1}, -6), engine::Quat::axisAngle({0, 0, 1}, 6),
                     engine::Quat::axisAngle({0, 0, 1}, -6)};
  clip->tracks.push_back(track);
  lib.addClip("standin-bob", clip);
  for (int set = 0; set < 6; ++set) lib.addController("dance" + std::to_string(set), {{"standin-bob"}, "Dance", 1});
}

}  // namespace test
