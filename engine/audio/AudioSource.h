// Plays one clip at a time. Playback advances with the mixer: in game time on the headless
// backend (so clips end in tests), in device time when a sound device is open.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class SpectrumAnalyzer;

class AudioSource : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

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

  // The magnitude spectrum of the last 2 x out.size() samples of channel 0 that the source
  // played (before its volume and mute), under a Blackman-Harris window, lowest frequency first;
  // a full-scale sine reads about 1 in its bin. All zeros while it is not playing. The analysis
  // is set up on the first call of a size; later calls of that size allocate nothing.
  void getSpectrumData(std::span<float> out);

  void awake() override;
  void onDestroy() override;

 private:
  // The 2 x bins samples of channel 0 that end at the playhead, oldest first.
  void recentSamples(std::span<float> out) const;

  std::unique_ptr<SpectrumAnalyzer> mAnalyzer;
  std::vector<float> mRecent;
  bool mPlaying = false;
  double mTime = 0;
};

}  // namespace engine
