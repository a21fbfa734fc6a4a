#include "game/scenes/StageLayout.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/scenes/Dance_mocap_04_follow_player.h"
#include "game/progression/StageMotion.h"

namespace game {

StageLayout::Placement StageLayout::around(engine::Vec3 centre, engine::Vec3 target, float yawDegrees, float scale) {
  const engine::Quat turn = engine::Quat::axisAngle({0, 1, 0}, yawDegrees);
  return {target - turn * (centre * scale), turn, {scale, scale, scale}};
}

void StageLayout::add(engine::Object& object, Placement landscape) {
  const engine::Transform& t = object.transform();
  mEntries.push_back({object, {t.localPosition(), t.localRotation(), t.localScale()}, landscape});
}

void StageLayout::update() {
  const engine::Input& in = engine::Engine::current().input();
  const int shape = in.screenWidth() > in.screenHeight() ? 1 : 0;
  if (shape != mShape) apply(shape == 1);
}

void StageLayout::apply(bool wide) {
  mShape = wide ? 1 : 0;
  for (Entry& e : mEntries) {
    if (!e.object) continue;
    const Placement& p = wide ? e.landscape : e.portrait;
    engine::Transform& t = e.object->transform();
    t.setLocalPosition(p.position);
    t.setLocalRotation(p.rotation);
    t.setLocalScale(p.scale);
  }
  if (StageWalker* w = walker.get()) {
    const float* walk = wide ? landscapeWalk : portraitWalk;
    w->fromX = walk[0];
    w->toX = walk[1];
    engine::Vec3 p = w->transform().localPosition();
    p.x = std::clamp(p.x, walk[0], walk[1]);
    p.z = walk[2];
    w->transform().setLocalPosition(p);
  }
  if (lamp) lamp->cameraHeight = wide ? landscapeLampHeight : portraitLampHeight;
}

}  // namespace game
