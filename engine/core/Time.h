// Frame time and game time. Game time advances by the (clamped) frame time, so routines and
// tweens that wait in game time stay consistent when a frame stalls.
#pragma once

namespace engine {

class Time {
 public:
  // Seconds since the previous frame (clamped to kMaxDelta).
  float deltaTime() const { return mDelta; }
  // Seconds of game time since the engine started.
  double time() const { return mTime; }
  long long frameCount() const { return mFrame; }

  // Starts a new frame that lasted `seconds` (before clamping).
  void advance(double seconds);

  static constexpr double kMaxDelta = 0.1;

 private:
  float mDelta = 0;
  double mTime = 0;
  long long mFrame = 0;
};

}  // namespace engine
