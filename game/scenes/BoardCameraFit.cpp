#include "game/scenes/BoardCameraFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Components.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Controls.h"

namespace game {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;

// The board's surface as the camera shows it with this field of view, in screen pixels from the
// top-left: the box around its four corners.
engine::ScreenRect boardOnScreen(const engine::Transform& camera, float fieldOfView, float width, float height,
                                 float low, float high) {
  const engine::Quat q = camera.rotation();
  const engine::Vec3 right = q * engine::Vec3{1, 0, 0};
  const engine::Vec3 up = q * engine::Vec3{0, 1, 0};
  const engine::Vec3 forward = q * engine::Vec3{0, 0, 1};
  const float t = std::tan(fieldOfView * kDegToRad / 2.0f);
  const float aspect = width / height;
  float left = 1e9f, rightmost = -1e9f, top = 1e9f, bottom = -1e9f;
  for (float x : {low, high}) {
    for (float z : {low, high}) {
      const engine::Vec3 d = engine::Vec3{x, 0, z} - camera.position();
      const float depth = std::max(engine::Vec3::dot(d, forward), 1e-3f);
      const float sx = (engine::Vec3::dot(d, right) / (depth * t * aspect) * 0.5f + 0.5f) * width;
      const float sy = (0.5f - engine::Vec3::dot(d, up) / (depth * t) * 0.5f) * height;
      left = std::min(left, sx);
      rightmost = std::max(rightmost, sx);
      top = std::min(top, sy);
      bottom = std::max(bottom, sy);
    }
  }
  return {left, top, rightmost - left, bottom - top};
}

// Whether `o` or a shown child of it lies over `board`.
bool covers(const engine::Object& o, const engine::ScreenRect& parent, const engine::CanvasLayout& layout,
            const engine::ScreenRect& board) {
  if (!o.activeInHierarchy()) return false;
  const auto* rect = o.getComponent<engine::RectTransform>();
  if (!rect) return false;
  const engine::ScreenRect r = layout.place(*rect, parent);
  if (r.overlaps(board)) return true;
  for (const engine::Object* child : o.transform().children()) {
    if (covers(*child, r, layout, board)) return true;
  }
  return false;
}

}  // namespace

float BoardCameraFit::fieldOfViewFor(float aspect) const {
  if (aspect <= 0) return baseFieldOfView;
  const float needed = 2.0f * std::atan(std::tan(minHorizontalView * kDegToRad / 2.0f) / aspect) / kDegToRad;
  return std::clamp(std::max(baseFieldOfView, needed), 1.0f, 120.0f);
}

void BoardCameraFit::update() {
  auto* camera = object().getComponent<engine::Camera>();
  if (!camera) return;
  const engine::Input& in = engine::Engine::current().input();
  if (in.screenHeight() <= 0 || in.screenWidth() <= 0) return;
  const float width = static_cast<float>(in.screenWidth());
  const float height = static_cast<float>(in.screenHeight());
  float fov = fieldOfViewFor(width / height);
  // The controls are laid out on the canvas (anchored to the screen's edges); the view widens in
  // half-degree steps until the board lies clear of all of them.
  const engine::CanvasLayout layout(in.screenWidth(), in.screenHeight());
  auto clear = [&](float f) {
    const engine::ScreenRect board = boardOnScreen(object().transform(), f, width, height, boardMin, boardMax);
    for (const auto& ref : keepClear) {
      const engine::Object* o = ref.get();
      if (o && covers(*o, layout.screen(), layout, board)) return false;
    }
    return true;
  };
  while (fov < 120.0f && !clear(fov)) fov += 0.5f;
  camera->fieldOfView = fov;
}

}  // namespace game
