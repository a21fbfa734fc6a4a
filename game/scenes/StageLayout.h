// Moves the stage decorations for the window's shape. In portrait they stand behind the board,
// where the screen shows the back of the stage above it; a landscape window shows little behind
// the board but wide strips beside it, so there they stand, smaller, at its sides. Then each one
// is fitted to the window as the camera shows it: it stands whole on the screen and clear of every
// control and text, shrinking toward the floor under it (and moving toward the board's middle)
// where its place would run under the interface.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {
class Camera;
}

namespace game {

class StageWalker;
class Dance_mocap_04_follow_player;

class StageLayout : public engine::Behaviour {
 public:
  struct Placement {
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 scale{1, 1, 1};
  };
  // The placement that puts the point `centre` of an object built at the origin (its meshes in
  // stage coordinates) at `target`, turned by `yawDegrees` and scaled by `scale`.
  static Placement around(engine::Vec3 centre, engine::Vec3 target, float yawDegrees, float scale);

  // `object`'s placement in landscape; its placement as built is the portrait one. Objects of one
  // group (newGroup) are fitted as one; without a group an object is its own.
  void add(engine::Object& object, Placement landscape, int group = -1);
  int newGroup() { return mGroups++; }
  // The lead dancer's walk and the lamp over it, per shape.
  engine::Ref<StageWalker> walker;
  engine::Ref<Dance_mocap_04_follow_player> lamp;
  float portraitWalk[3] = {0, 60, -58}, landscapeWalk[3] = {-44, -24, -4};  // from x, to x, z
  float portraitLampHeight = 34, landscapeLampHeight = 18;

  // The interface the decorations keep clear of (the canvas's controls, with their children) and
  // the camera that shows them; set by the scene builder. Without a camera nothing is fitted.
  std::vector<engine::Ref<engine::Object>> keepClear;
  engine::Ref<engine::Camera> camera;

  void update() override;
  bool landscape() const { return mShape == 1; }

  // The box on the screen (pixels from the top-left) round every mesh of `o` and its shown
  // children as `camera` shows them on a screen of this size; none when nothing is drawn or a
  // point lies behind the camera.
  static std::optional<engine::ScreenRect> onScreen(const engine::Object& o, const engine::Camera& camera, int width,
                                                    int height);
  static std::optional<engine::ScreenRect> project(const std::vector<engine::Vec3>& points, const engine::Camera& camera,
                                                   int width, int height);
  // Every shown control of `keepClear` on a screen of this size.
  std::vector<engine::ScreenRect> controlsOnScreen(int width, int height) const;
  // The board and the dancers on it as the camera shows them.
  engine::ScreenRect boardOnScreen(int width, int height) const;

 private:
  struct Entry {
    engine::Ref<engine::Object> object;
    Placement portrait, landscape;
    int group = 0;
  };
  void apply(bool landscape);
  void fit(int width, int height);
  void fitWalk(const std::function<bool(const engine::ScreenRect&)>& clear, const std::vector<engine::ScreenRect>& taken);
  std::vector<Entry> mEntries;
  int mShape = -1;
  int mGroups = 0;
  // The walker's, its lamp's and its pool's sizes as built.
  std::optional<std::array<engine::Vec3, 3>> mWalkSizes;
  // What the last fit was made for: the screen and the camera's view.
  int mFitWidth = 0, mFitHeight = 0;
  float mFitView = 0;
  engine::Vec3 mFitCameraAt{};
};

}  // namespace game
