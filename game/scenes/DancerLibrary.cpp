#include "game/scenes/DancerLibrary.h"

#include <cmath>

#include <algorithm>
#include <memory>

#include "engine/render/MeshBuilder.h"
#include "game/scenes/DanceClips.h"
#include "game/scenes/DancerFigure.h"
#include "game/scenes/DancerRig.h"

namespace game {

std::string dancerMeshName(int set, int value) {
  return "dancer/" + std::to_string(set) + "/metro-" + std::to_string(value);
}

engine::Vec3 cardCameraPosition(engine::Vec3 min, engine::Vec3 max) {
  const float height = max.y - min.y;
  min.x -= height * 0.25f;
  max.x += height * 0.25f;
  const float radius = (max - min).magnitude() * 0.5f;
  const float distance = radius * kCardFraming.margin / std::sin(kCardFraming.fieldOfView * 3.14159265f / 360.0f);
  const float pitch = kCardFraming.pitch * 3.14159265f / 180.0f;
  return (min + max) * 0.5f + engine::Vec3{0, std::sin(pitch), std::cos(pitch)} * distance;
}

DancerLook danceSetCardLook(const std::vector<engine::Color>& tileColours, int set) {
  DancerLook look;
  look.mesh = dancerMeshName(set, 2048);
  const auto slot = static_cast<size_t>(3 + set);
  if (slot < tileColours.size()) look.colour = tileColours[slot];
  return look;
}

namespace {
// The clothes are near-white or light grey so that the tile colour shows through them; skin,
// hair and accessories have colours of their own and keep them.
void markClothes(engine::MeshData& mesh) {
  for (engine::Vertex& v : mesh.vertices) {
    const float hi = std::max({v.color.r, v.color.g, v.color.b});
    const float lo = std::min({v.color.r, v.color.g, v.color.b});
    v.tint = hi - lo < 0.06f && hi > 0.55f ? 1.0f : 0.0f;
  }
}
}  // namespace

engine::MeshData buildCellMesh() {
  engine::MeshData mesh;
  engine::MeshBuilder b(mesh);
  const auto still = engine::MeshBuilder::rigid(0);
  // A dark slab with a lighter raised top, a little smaller than the 20-unit cell pitch.
  b.roundedBox({0, -1.05f, 0}, {9.2f, 1.0f, 9.2f}, 0.85f, {0.22f, 0.2f, 0.32f, 1}, still, {}, 4, 16);
  b.roundedBox({0, -0.12f, 0}, {8.2f, 0.12f, 8.2f}, 0.9f, {0.42f, 0.38f, 0.58f, 1}, still, {}, 4, 16);
  return mesh;
}

void registerBoardModels(engine::ModelLibrary& library) {
  // The last thing registered is the last controller: its presence means the rest is there too.
  if (library.mesh(kCellMesh) && library.controller(danceControllerName(kDanceSetCount - 1))) return;
  library.addMesh(kCellMesh, std::make_shared<const engine::MeshData>(buildCellMesh()));
  for (int set = 0; set < kDanceSetCount; ++set) {
    for (int figure = 0; figure < kFigureCount; ++figure) {
      DancerModel model = buildDancer(set, figure);
      const std::string name = dancerMeshName(set, 2 << figure);
      model.mesh.skeleton = name;
      markClothes(model.mesh);
      library.addSkeleton(name, std::make_shared<const engine::Skeleton>(std::move(model.skeleton)));
      library.addMesh(name, std::make_shared<const engine::MeshData>(std::move(model.mesh)));
    }
    engine::AnimatorController controller;
    controller.clipParameter = "Dance";
    for (int v = 0; v < kDanceVariations; ++v) {
      library.addClip(danceClipName(set, v), std::make_shared<const engine::AnimationClip>(buildDanceClip(set, v)));
      controller.clips.push_back(danceClipName(set, v));
    }
    library.addController(danceControllerName(set), std::move(controller));
  }
}

}  // namespace game
