#include "game/scenes/BoardCameraFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Components.h"

namespace game {

float BoardCameraFit::fieldOfViewFor(float aspect) const {
  if (aspect <= 0) return baseFieldOfView;
  constexpr float kDegToRad = 3.14159265f / 180.0f;
  const float needed = 2.0f * std::atan(std::tan(minHorizontalView * kDegToRad / 2.0f) / aspect) / kDegToRad;
  return std::clamp(std::max(baseFieldOfView, needed), 1.0f, 120.0f);
}

void BoardCameraFit::update() {
  auto* camera = object().getComponent<engine::Camera>();
  if (!camera) return;
  const engine::Input& in = engine::Engine::current().input();
  if (in.screenHeight() <= 0) return;
  camera->fieldOfView = fieldOfViewFor(static_cast<float>(in.screenWidth()) / static_cast<float>(in.screenHeight()));
}

}  // namespace game
