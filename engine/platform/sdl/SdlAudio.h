// The sound device: mixes the engine's audio sources (volume, mute, pitch, loop) into an SDL
// audio queue, topped up once per frame on the main thread so no source is touched from SDL's
// audio thread. Without a device the game runs silent and says so once.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource;
class Mixer;

class SdlAudio {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the default output device; false (after logging it once) when there is none.
  bool open();
  bool isOpen() const { return mDevice != 0; }

  // Keeps about `kLeadSeconds` of mixed sound queued ahead of the device.
  void pump(const Mixer& mixer);

  // Mixes `frames` stereo frames of every playing source into `out` (exposed for tests).
  void mix(const Mixer& mixer, int frames, std::vector<float>& out);

 private:
  static constexpr double kLeadSeconds = 0.07;

  struct Voice {
    AudioClipPtr clip;
    double position = 0;  // in the clip's sample frames
    double lastSourceTime = 0;
  };
  std::uint32_t mDevice = 0;
  std::map<const AudioSource*, Voice> mVoices;
  std::vector<float> mBuffer;
};

}  // namespace engine
