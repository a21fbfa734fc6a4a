// Plays one clip at a time. The mixer moves the playhead as it mixes: in game time when no sound
// device plays (so clips end in tests and headless runs), a little ahead of what is heard when a
// device is open.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class Mixer;
class SpectrumAnalyzer;
struct Voice;

class AudioSource : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClipPtr clip;
  bool loop = false;
  float pitch = 1;
  float volume = 1;
  bool mute = false;

  // Plays `clip` from its beginning.
  void play();
  void stop();
  bool isPlaying() const { return mPlaying; }
  // Seconds into the clip.
  double time() const;

  // The magnitude spectrum of the last 2 x out.size() samples of channel 0 that the source
  // played (its own signal, before volume and mute), under a Blackman-Harris window, lowest
  // frequency first; a full-scale sine reads about 1 in its bin. The analysis is set up on the
  // first call of a size; later calls of that size allocate nothing.
  void getSpectrumData(std::span<float> out);

  void awake() override;
  void onDestroy() override;

 private:
  friend class Mixer;

  bool mPlaying = false;
  std::unique_ptr<Voice> mVoice;
  Mixer* mMixer = nullptr;
  std::unique_ptr<SpectrumAnalyzer> mAnalyzer;
  std::vector<float> mRecent;
};

}  // namespace engine
