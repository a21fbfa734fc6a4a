#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"

namespace engine {

World::World() : mRoutines(mTime) {}

World::~World() {
  // Routines first: their frames may hold handles into objects.
  for (auto& o : mObjects) mRoutines.stopAllOf(o.get());
  mObjects.clear();
}

World::BuildScope::BuildScope(World& world) : mWorld(world) { ++mWorld.mBuildDepth; }

World::BuildScope::~BuildScope() {
  if (--mWorld.mBuildDepth > 0) return;
  // Wake in creation order; an awake may create more objects, which wake in turn.
  for (size_t i = 0; i < mWorld.mPendingAwake.size(); ++i) {
    Behaviour* b = mWorld.mPendingAwake[i];
    if (b->mObject && !b->mObject->isDestroyPending() && b->mObject->activeInHierarchy()) mWorld.wake(*b);
  }
  mWorld.mPendingAwake.clear();
}

Object& World::createObject(std::string name, Object* parent) {
  auto object = std::make_shared<Object>(*this, std::move(name));
  object->mSerial = mNextSerial++;
  Object& ref = *object;
  mObjects.push_back(std::move(object));
  if (parent) ref.transform().setParent(parent, false);
  return ref;
}

Object& World::instantiate(const Template& tmpl, Vec3 position, Quat rotation, Object* parent) {
  BuildScope scope(*this);
  Object& root = createObject(tmpl.name, parent);
  if (tmpl.build) tmpl.build(root);
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  return root;
}

void World::registerScene(std::string name, SceneBuilder builder) { mScenes[std::move(name)] = std::move(builder); }

bool World::hasScene(std::string_view name) const { return mScenes.find(name) != mScenes.end(); }

void World::loadScene(std::string_view name) {
  auto it = mScenes.find(name);
  assert(it != mScenes.end() && "loadScene: the scene was never registered");
  for (auto& o : mObjects) {
    if (!o->transform().parent() && !o->mPersistent) markDestroy(*o);
  }
  destroyPending();
  mActiveScene = std::string(name);
  BuildScope scope(*this);
  it->second(*this);
}

Object* World::find(std::string_view name) const {
  for (const auto& o : mObjects) {
    if (!o->isDestroyPending() && o->activeInHierarchy() && o->name() == name) return o.get();
  }
  return nullptr;
}

Object* World::findWithTag(std::string_view tag) const {
  for (const auto& o : mObjects) {
    if (!o->isDestroyPending() && o->activeInHierarchy() && o->tag() == tag) return o.get();
  }
  return nullptr;
}

std::vector<Object*> World::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& o : mObjects) {
    if (!o->isDestroyPending() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  }
  return out;
}

void World::componentAttached(Behaviour& b) {
  if (mBuildDepth > 0) {
    mPendingAwake.push_back(&b);
    return;
  }
  if (b.mObject->activeInHierarchy()) wake(b);
}

void World::wake(Behaviour& b) {
  if (!b.mAwoken) {
    b.mAwoken = true;
    b.awake();
  }
  if (b.mEnabled && !b.mEnabledCalled && b.mObject->activeInHierarchy()) {
    b.mEnabledCalled = true;
    b.onEnable();
  }
}

namespace {
// Visits `root` and its descendants; a visit that returns false skips that object's children.
template <class F>
void forSubtree(Object& root, F&& f) {
  if (!f(root)) return;
  const auto children = root.transform().children();  // copy: a hook may re-parent
  for (Object* child : children) forSubtree(*child, f);
}
}  // namespace

void World::activationChanged(Object& root, bool nowActive) {
  forSubtree(root, [&](Object& o) {
    // A descendant switched off by itself was inactive before and stays so.
    if (&o != &root && !o.activeSelf()) return false;
    for (auto& c : o.components()) {
      Behaviour& b = *c;
      if (nowActive) {
        if (mBuildDepth > 0 && !b.mAwoken) continue;  // woken when the build scope closes
        wake(b);
      } else {
        if (b.mEnabledCalled) {
          b.mEnabledCalled = false;
          b.onDisable();
        }
        // An inactive object runs no routines; they do not resume when it comes back.
        mRoutines.stopAll(&b);
      }
    }
    return true;
  });
}

template <class F>
void World::forEachLiveBehaviour(F&& f) {
  // Objects created during the pass wait for the next one; indices survive the vector growing.
  const size_t count = mObjects.size();
  for (size_t i = 0; i < count && i < mObjects.size(); ++i) {
    Object* o = mObjects[i].get();
    if (o->isDestroyPending() || !o->activeInHierarchy()) continue;
    for (size_t c = 0; c < o->mComponents.size(); ++c) f(*o->mComponents[c]);
  }
}

void World::startPending() {
  forEachLiveBehaviour([](Behaviour& b) {
    if (b.mStarted || !b.mEnabled || !b.mAwoken) return;
    b.mStarted = true;
    b.start();
  });
}

void World::update() {
  // Every behaviour that became ready starts before any behaviour of this frame updates.
  startPending();
  forEachLiveBehaviour([](Behaviour& b) {
    if (b.mStarted && b.mEnabled) b.update();
  });
}

void World::markDestroy(Object& o) {
  if (o.mDestroyPending) return;
  forSubtree(o, [](Object& x) {
    x.mDestroyPending = true;
    return true;
  });
  mHasPendingDestroy = true;
}

void World::destroyPending() {
  if (!mHasPendingDestroy) return;
  mHasPendingDestroy = false;
  std::vector<std::shared_ptr<Object>> doomed;
  for (auto& o : mObjects) {
    if (o->mDestroyPending) doomed.push_back(o);
  }
  for (auto& o : doomed) {
    for (auto& c : o->mComponents) {
      Behaviour& b = *c;
      if (b.mEnabledCalled) {
        b.mEnabledCalled = false;
        b.onDisable();
      }
      if (b.mAwoken) b.onDestroy();
    }
    mRoutines.stopAllOf(o.get());
  }
  for (auto& o : doomed) {
    Object* parent = o->transform().parent();
    if (parent && !parent->mDestroyPending) std::erase(parent->transform().mChildren, o.get());
  }
  std::erase_if(mObjects, [](const auto& o) { return o->mDestroyPending; });
  std::erase_if(mPendingAwake, [](Behaviour* b) { return b->mObject->mDestroyPending; });
  doomed.clear();  // the last owners: the objects and their components go here
}

void World::broadcastPause(bool paused) {
  forEachLiveBehaviour([paused](Behaviour& b) {
    if (b.mEnabled && b.mAwoken) b.onApplicationPause(paused);
  });
}

}  // namespace engine
