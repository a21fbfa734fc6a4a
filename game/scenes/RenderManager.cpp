/*
 * Switches the model camera on and off, dresses the dancer it sees and starts its dances.
 * Switching on also starts a routine that moves the camera once a frame until switching off stops
 * it. Dressing and dancing write to the same renderer, so the later call decides the look.
 */
#include "game/scenes/RenderManager.h"

#include "engine/core/Random.h"

namespace game {

namespace {
constexpr const char* kFollowRoutine = "follow";
}

void RenderManager::ActiveModelSpace() {
  if (camera) camera->object().setActive(true);
  startRoutine(kFollowRoutine, follow());
}

void RenderManager::InactiveModelSpac() {
  if (camera) camera->object().setActive(false);
  stopRoutine(kFollowRoutine);
}

bool RenderManager::active() const { return camera && camera->object().activeInHierarchy(); }

void RenderManager::ShowRandomDance(int index) {
  const int variation = engine::Random::shared().range(0, 10);
  if (!_male) return;
  if (_maleRenderer && index >= 0 && index < static_cast<int>(danceSetLooks.size())) {
    const DancerLook& look = danceSetLooks[static_cast<size_t>(index)];
    _maleRenderer->mesh = look.mesh;
    _maleRenderer->material.color = look.colour;
  }
  auto* animator = _male->getComponent<engine::Animator>();
  if (animator) {
    // Cleared first, so the same dance set starts over.
    animator->controller.clear();
    // An index outside the list leaves the controller cleared; only the variation is still set.
    if (index >= 0 && index < static_cast<int>(animators.size())) animator->controller = animators[static_cast<size_t>(index)];
    animator->setInteger("Dance", variation);
  }
  _male->transform().setLocalPosition({0, 0.5f, 0});
  _male->transform().setLocalRotation({});
}

void RenderManager::WearCostum(const std::string& mesh) {
  if (!_maleRenderer) return;
  _maleRenderer->mesh = mesh;
  _maleRenderer->material.color = costumColour;
}

engine::Routine RenderManager::follow() {
  for (;;) {
    if (camera && _male) {
      engine::Transform& t = camera->transform();
      const engine::Vec3 target = _male->transform().position();
      const engine::Vec3 own = t.position() + cameraOffset;
      // Halves the way to the model plus the offset: with the model at z 0 and an offset of 5, a
      // camera at 0 goes to 2.5, then 3.75.
      t.setPosition((target + own) * 0.5f);
    }
    co_await engine::nextFrame();
  }
}

}  // namespace game
