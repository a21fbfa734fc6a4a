// Points of the scene land on the screen where the renderer draws them, for cameras turned every
// way and screens of every shape.
#include "engine/render/Projection.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/gl/Mat4.h"
#include "engine/render/Components.h"

namespace engine {
namespace {

// Works out each point a second time with the view and projection matrices and expects the same
// pixels. The cases cover upright, wide and square screens, and one camera with roll.
TEST(ProjectionTest, MatchesTheRenderersViewAndProjection) {
  struct Case {
    Vec3 eye, euler;
    float fov, width, height;
  } cases[] = {
      {{30, 104, 131}, {46, 180, 0}, 38, 540, 960},
      {{30, 124, 75}, {70, 180, 0}, 38, 1280, 720},
      {{0, 0, -10}, {0, 0, 0}, 60, 800, 800},
      {{5, 20, 5}, {80, 35, 10}, 25, 480, 854},
  };
  Engine engine;
  Object& o = engine.world().createObject("Camera");
  auto& camera = o.addComponent<Camera>();
  for (const Case& c : cases) {
    o.transform().setPosition(c.eye);
    o.transform().setRotation(Quat::euler(c.euler.x, c.euler.y, c.euler.z));
    camera.fieldOfView = c.fov;
    const Mat4 vp = Mat4::perspective(c.fov, c.width / c.height, camera.nearClip, camera.farClip) *
                    Mat4::view(c.eye, o.transform().rotation());
    // The camera looks along its own +z, so this is the viewing direction in the world.
    const Vec3 forward = o.transform().rotation() * Vec3{0, 0, 1};
    for (Vec3 offset : {Vec3{0, 0, 0}, Vec3{7, -3, 2}, Vec3{-12, 5, -4}}) {
      // The longest offset is under 14 units, so 50 units ahead each point stays in front of the
      // camera whichever way it turns.
      const Vec3 p = c.eye + forward * 50.0f + offset;
      const float x = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
      const float y = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
      // The matrix row for z is left out: the function returns the distance along the view, not
      // the projected depth.
      const float w = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
      const Vec3 s = worldToScreenPoint(camera, p, c.width, c.height);
      // After the division by w, 0 is the middle of the screen, so on a width of 540 it lands at
      // 270.
      EXPECT_NEAR(s.x, (x / w * 0.5f + 0.5f) * c.width, 0.05f);
      EXPECT_NEAR(s.y, (y / w * 0.5f + 0.5f) * c.height, 0.05f) << "from the bottom edge";
      EXPECT_GT(s.z, 0);
    }
    EXPECT_LE(worldToScreenPoint(camera, c.eye - forward * 10.0f, c.width, c.height).z, 0) << "behind the camera";
  }
}

}  // namespace
}  // namespace engine
