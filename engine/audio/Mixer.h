// Every live audio source of the game, mixed into one stereo signal: volume, mute, pitch,
// looping and clipping happen here, on the main thread. Without a real-time device the mix of
// each frame's game time counts as heard at once; with one, the mixer keeps a short lead of
// mixed sound in a ring that the device's thread empties.
#pragma once

#include <atomic>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Status.h"

namespace engine {

class AudioDevice;
class AudioSource;
struct Voice;

class Mixer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;
  // How much mixed sound waits for a real-time device (about 70 ms).
  static constexpr int kLeadFrames = 3072;

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  void add(AudioSource* source);
  void remove(AudioSource* source);
  const std::vector<AudioSource*>& sources() const { return mSources; }

  // Once per frame: mixes `seconds` of sound (no device, or one that plays nothing) or tops up
  // the device's lead.
  void update(double seconds);
  // Mixes the next out.size() / 2 frames of every playing source into `out` and moves their
  // playheads; a source that is not looping stops at its clip's end.
  void render(std::span<float> out);

  // Sends the mix to `device` from now on; on failure the mixer goes on in game time.
  Status attach(AudioDevice& device);
  // Stops the device; the mixer goes back to game time.
  void detach();
  bool realTime() const { return mDevice != nullptr; }

  // Frames mixed so far, and frames heard (pulled by the device, or all of them in game time).
  long long renderedFrames() const { return mRendered; }
  long long playedFrames() const;

  // From now on `source` keeps at least the last `frames` frames of its channel 0 (before
  // volume and mute) for its spectrum.
  void keepHistory(AudioSource& source, int frames);
  // The last out.size() frames of `source`'s channel 0 that were heard, oldest first.
  void recentSamples(const AudioSource& source, std::span<float> out) const;

 private:
  void mixSource(AudioSource& source, std::span<float> out);
  // Sample `frame` (counted on across loops) of channel `channel`, decoding ahead as needed.
  float sampleAt(AudioSource& source, Voice& voice, long long frame, int channel);
  bool decodeUpTo(Voice& voice, long long frame, bool loop);
  void reportUndecodable(const std::string& name, const std::string& why);
  // The device's side: hands over mixed frames, silence when none are ready.
  void pull(std::span<float> out);

  std::vector<AudioSource*> mSources;
  std::vector<float> mScratch;
  double mPendingFrames = 0;
  long long mRendered = 0;
  std::set<std::string> mReported;

  AudioDevice* mDevice = nullptr;
  std::vector<float> mRing;  // kRingFrames x kChannels
  std::atomic<long long> mRingWrite{0};
  std::atomic<long long> mRingRead{0};
};

}  // namespace engine
