// The engine of one run: the world of objects, time, input, tweens, audio, the platform and a
// main-thread queue for work finished on other threads. One Engine is current at a time; game
// code reaches it through Engine::current() (tests make one per test).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Tween.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace engine {

class Preferences;
namespace platform {
class Renderer;
class Window;
}  // namespace platform

struct EngineConfig {
  RuntimePlatform platform = RuntimePlatform::Desktop;
  // The frame time of the headless backend; a window backend passes measured frame times.
  double fixedDeltaTime = 1.0 / 60.0;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static Engine* currentOrNull();

  World& world() { return *mWorld; }
  Time& time() { return mWorld->time(); }
  Input& input() { return mInput; }
  Tweens& tweens() { return mTweens; }
  Mixer& mixer() { return mMixer; }
  Platform& platform() { return mPlatform; }
  const EngineConfig& config() const { return mConfig; }

  // The device's key-value preferences; the application opens them at start-up.
  void setPreferences(std::shared_ptr<Preferences> prefs) { mPrefs = std::move(prefs); }
  Preferences& preferences();
  bool hasPreferences() const { return mPrefs != nullptr; }

  // The backends of the frame, owned by whoever opened them (null: no events, nothing drawn).
  // The window fills the input at the start of a frame; the renderer draws at its end.
  void setWindow(platform::Window* window) { mWindow = window; }
  void setRenderer(platform::Renderer* renderer) { mRenderer = renderer; }

  // One frame of `deltaSeconds` (the fixed step when negative).
  void runFrame(double deltaSeconds = -1);
  void runFrames(int count);
  // The application went to the background (true) or came back (false).
  void setApplicationPaused(bool paused);

  // Runs `work` on the main thread at the start of the next frame. Callable from any thread.
  void postToMainThread(std::function<void()> work);

 private:
  void drainMainThreadQueue();

  EngineConfig mConfig;
  Mixer mMixer;  // before mWorld: sources unregister while the world is torn down
  Platform mPlatform;
  Input mInput;
  Tweens mTweens;
  std::shared_ptr<Preferences> mPrefs;
  std::unique_ptr<World> mWorld;
  std::mutex mQueueMutex;
  std::vector<std::function<void()>> mQueue;
  Engine* mPrevious = nullptr;
  platform::Window* mWindow = nullptr;
  platform::Renderer* mRenderer = nullptr;
};

}  // namespace engine
