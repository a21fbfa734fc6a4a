/*
 * Drives one frame of the game in a fixed order and keeps track of the current engine. Each engine
 * remembers the one that was current before it and puts it back in its destructor, so nested
 * engines must be destroyed in reverse order of creation.
 */
#include "engine/core/Engine.h"

#include <cassert>

#include "engine/platform/Renderer.h"
#include "engine/platform/Window.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine(EngineConfig config) : mConfig(config), mWorld(std::make_unique<World>()) {
  mPlatform.kind = config.platform;
  mPrevious = gCurrent;
  gCurrent = this;
}

Engine::~Engine() {
  // Objects go first, while the engine is still current for their onDestroy hooks.
  mWorld.reset();
  gCurrent = mPrevious;
}

Engine& Engine::current() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

Engine* Engine::currentOrNull() { return gCurrent; }

Preferences& Engine::preferences() {
  assert(mPrefs && "the preferences were used before the application opened them");
  return *mPrefs;
}

void Engine::runFrame(double deltaSeconds) {
  World& world = *mWorld;
  world.time().advance(deltaSeconds < 0 ? mConfig.fixedDeltaTime : deltaSeconds);
  const float dt = world.time().deltaTime();
  if (mWindow) mWindow->pumpEvents(mInput);  // queues this frame's events
  mInput.beginFrame();                 // and makes them this frame's snapshot
  drainMainThreadQueue();
  dispatchPointerEvents(world, mInput);  // before update: the game reads this frame's release
  world.routines().resumeFixed();
  world.update();
  world.routines().resumeUpdate();
  mTweens.advance(dt);
  mMixer.update(dt);
  if (mRenderer) mRenderer->draw(world);
  world.routines().resumeEndOfFrame();
  // Comes last, so objects marked during the frame still exist while it is drawn and its
  // end-of-frame routines run.
  world.destroyPending();
}

void Engine::runFrames(int count) {
  for (int i = 0; i < count; ++i) runFrame();
}

void Engine::setApplicationPaused(bool paused) { mWorld->broadcastPause(paused); }

void Engine::postToMainThread(std::function<void()> work) {
  std::lock_guard lock(mQueueMutex);
  mQueue.push_back(std::move(work));
}

void Engine::drainMainThreadQueue() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(mQueueMutex);
    // The queue is emptied under the lock but run without it, so a piece of work can post more
    // without deadlocking; that lands in the next frame's batch.
    work.swap(mQueue);
  }
  for (auto& w : work) w();
}

}  // namespace engine
