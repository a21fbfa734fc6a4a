/*
 * Drives a real Engine and its World through small scenarios and checks the order of behaviour
 * callbacks, when objects vanish and how positions combine. Probe components append
 * "name.callback" strings to one shared log, and the tests compare that log, or its last entry,
 * with the expected sequence. Frames pass only when a test calls runFrame or runFrames, so
 * whatever is expected before such a call has to happen at once.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// At namespace scope, so a Probe can log without a link to the fixture. It outlives a single test,
// which is why SetUp empties it.
std::vector<std::string> gEvents;

class Probe : public Behaviour {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  void awake() override { gEvents.push_back(name + ".awake"); }
  void start() override { gEvents.push_back(name + ".start"); }
  void update() override { gEvents.push_back(name + ".update"); }
  void onEnable() override { gEvents.push_back(name + ".enable"); }
  void onDisable() override { gEvents.push_back(name + ".disable"); }
  void onDestroy() override { gEvents.push_back(name + ".destroy"); }
  void onApplicationPause(bool p) override { gEvents.push_back(name + (p ? ".pause" : ".resume")); }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents.clear(); }
  Engine engine;
  // Must stay below engine: members initialise in declaration order, and world() needs a
  // constructed engine.
  World& world = engine.world();
};

TEST_F(WorldTest, SceneObjectsWakeTogetherAndStartBeforeAnyUpdate) {
  world.registerScene("s", [](World& w) {
    w.createObject("a").addComponent<Probe>("a");
    w.createObject("b").addComponent<Probe>("b");
    EXPECT_TRUE(gEvents.empty()) << "nothing wakes while the scene is still being built";
  });
  world.loadScene("s");
  // An object finishes its awake and enable pair before the next one begins; start is held back
  // until a frame runs.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));
  gEvents.clear();
  engine.runFrame();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
}

TEST_F(WorldTest, TemplateTreeWakesAfterItStandsAtItsPosition) {
  Vec3 seen{};
  struct Where : Behaviour {
    Vec3* out;
    explicit Where(Vec3* o) : out(o) {}
    void awake() override { *out = transform().position(); }
  };
  Template t{"tile", [&](Object& root) {
               Object& child = root.world().createObject("metro-2", &root);
               child.setTag("Dancer");
               root.addComponent<Where>(&seen);
             }};
  Object& o = world.instantiate(t, {20, 0, 40});
  // The value was read inside awake, so it proves that the root is placed before it wakes, not
  // moved afterwards.
  EXPECT_EQ(seen, (Vec3{20, 0, 40}));
  ASSERT_NE(o.transform().find("metro-2"), nullptr);
  // The child got no offset of its own, so it stands exactly where the root does.
  EXPECT_EQ(o.transform().find("metro-2")->transform().position(), (Vec3{20, 0, 40}));
}

TEST_F(WorldTest, DestroyedObjectReadsAsAbsentAfterTheFrame) {
  Object& o = world.createObject("x");
  Probe& p = o.addComponent<Probe>("x");
  Object& child = world.createObject("child", &o);
  Ref<Probe> ref(p);
  Ref<Object> childRef(child);
  engine.runFrame();
  o.destroy();
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  engine.runFrame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_EQ(gEvents.back(), "x.destroy");
  EXPECT_EQ(world.find("x"), nullptr);
}

TEST_F(WorldTest, DeactivationDisablesAndStopsRoutinesFindSkipsInactive) {
  Object& o = world.createObject("x");
  o.setTag("Tile");
  Probe& p = o.addComponent<Probe>("x");
  int ticks = 0;
  // The counter is a parameter because a coroutine keeps its own copy of its parameters. A capture
  // would live in the temporary lambda, which is gone once this statement ends.
  p.startRoutine("tick", [](int* t) -> Routine {
    for (;;) {
      ++*t;
      co_await nextFrame();
    }
  }(&ticks));
  engine.runFrames(2);
  // One tick more than the two frames, so the first step does not cost a frame of its own.
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(world.findWithTag("Tile"), &o);
  o.setActive(false);
  EXPECT_EQ(gEvents.back(), "x.disable");
  EXPECT_EQ(world.findWithTag("Tile"), nullptr);
  EXPECT_EQ(world.findObjectOfType<Probe>(), nullptr);
  engine.runFrames(2);
  EXPECT_EQ(ticks, 3);
  o.setActive(true);
  EXPECT_EQ(gEvents.back(), "x.enable");
  engine.runFrames(2);
  EXPECT_EQ(ticks, 3) << "an inactive object's routines do not come back";
}

TEST_F(WorldTest, SceneChangeKeepsOnlyPersistentObjects) {
  world.registerScene("one", [](World& w) {
    w.createObject("kept").addComponent<Probe>("kept");
    // Has to come before "dropped" is created: while only one Probe exists, the search by type can
    // only mean "kept".
    w.findObjectOfType<Probe>()->object().dontDestroyOnLoad();
    w.createObject("dropped").addComponent<Probe>("dropped");
  });
  world.registerScene("two", [](World& w) { w.createObject("new"); });
  world.loadScene("one");
  world.loadScene("two");
  EXPECT_NE(world.find("kept"), nullptr);
  EXPECT_EQ(world.find("dropped"), nullptr);
  EXPECT_NE(world.find("new"), nullptr);
  EXPECT_EQ(world.activeScene(), "two");
}

TEST_F(WorldTest, PauseReachesActiveBehaviours) {
  world.createObject("x").addComponent<Probe>("x");
  // Drops whatever adding the component logged, so that the comparison below sees the pause events
  // alone.
  gEvents.clear();
  engine.setApplicationPaused(true);
  engine.setApplicationPaused(false);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"x.pause", "x.resume"}));
}

TEST_F(WorldTest, ChildPositionFollowsParent) {
  Object& parent = world.createObject("p");
  parent.transform().setPosition({10, 0, 0});
  Object& child = world.createObject("c", &parent);
  child.transform().setLocalPosition({0, 0, 5});
  EXPECT_EQ(child.transform().position(), (Vec3{10, 0, 5}));
  // This sets the world position, so the local one is worked out against the parent: 0 - 10 gives
  // -10 on x.
  child.transform().setPosition({0, 0, 0});
  EXPECT_EQ(child.transform().localPosition(), (Vec3{-10, 0, 0}));
}

}  // namespace
}  // namespace engine
