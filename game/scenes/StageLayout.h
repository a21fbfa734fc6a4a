// Moves the stage decorations for the window's shape. In portrait they stand behind the board,
// where the screen shows the back of the stage above it; a landscape window shows little behind
// the board but wide strips beside it, so there they stand, smaller, at its sides.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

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

  // `object`'s placement in landscape; its placement as built is the portrait one.
  void add(engine::Object& object, Placement landscape);
  // The lead dancer's walk and the lamp over it, per shape.
  engine::Ref<StageWalker> walker;
  engine::Ref<Dance_mocap_04_follow_player> lamp;
  float portraitWalk[3] = {0, 60, -58}, landscapeWalk[3] = {-44, -24, -4};  // from x, to x, z
  float portraitLampHeight = 34, landscapeLampHeight = 18;

  void update() override;
  bool landscape() const { return mShape == 1; }

 private:
  struct Entry {
    engine::Ref<engine::Object> object;
    Placement portrait, landscape;
  };
  void apply(bool landscape);
  std::vector<Entry> mEntries;
  int mShape = -1;
};

}  // namespace game
