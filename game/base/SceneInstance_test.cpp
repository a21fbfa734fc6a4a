/*
 * Follows one class-wide instance field through two loads of the same scene, with a rival object
 * created in between.
 */
#include "game/base/SceneInstance.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace game {
namespace {

class Service : public engine::Behaviour {
 public:
  static inline engine::Ref<Service> instance;
  void awake() override { claimSceneInstance(instance, this); }
};

TEST(SceneInstance, TheFirstToWakeHoldsItUntilItsSceneGoesThenTheNextSceneClaimsIt) {
  engine::Engine engine;
  engine.world().registerScene("board", [](engine::World& w) { w.createObject("Service").addComponent<Service>(); });
  engine.world().loadScene("board");
  Service* first = Service::instance.get();
  ASSERT_NE(first, nullptr);
  engine.world().createObject("Second").addComponent<Service>();
  EXPECT_EQ(Service::instance.get(), first) << "a second object does not take the field";

  engine.world().loadScene("board");
  // After this frame only the new scene's service is left, so first points to a destroyed object
  // and must not be used. Nothing reset the field: the weak reference went empty by itself, which
  // let the new service claim it.
  engine.runFrame();
  ASSERT_NE(Service::instance.get(), nullptr) << "the new scene's service claimed the field";
  EXPECT_EQ(engine.world().findObjectsOfType<Service>().size(), 1u);
  EXPECT_EQ(Service::instance.get(), engine.world().findObjectOfType<Service>());
}

}  // namespace
}  // namespace game
