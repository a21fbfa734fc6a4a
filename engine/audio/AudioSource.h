// Plays one clip at a time. Playback advances with the mixer: in game time on the headless
// backend (so clips end in tests), in device time when a sound device is open.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float pitch = 1;
  float volume = 1;
  bool mute = false;

  void play();
  void stop();
  bool isPlaying() const { return mPlaying; }
  // Seconds into the clip.
  double time() const { return mTime; }

  // Moves the playhead by `seconds` of real time; a clip that is not looping stops at its end.
  void advance(double seconds);

  void awake() override;
  void onDestroy() override;

 private:
  bool mPlaying = false;
  double mTime = 0;
};

}  // namespace engine
