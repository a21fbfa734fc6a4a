// A sound: interleaved float PCM held in memory, or compressed Ogg Vorbis data that is decoded
// in small blocks while it plays (the music).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1 to 1; empty for a streamed clip

  // A streamed clip: its whole compressed file and its length in sample frames.
  std::shared_ptr<const std::vector<std::uint8_t>> encoded;
  long long encodedFrames = 0;

  bool streamed() const { return encoded != nullptr; }
  long long frameCount() const {
    if (streamed()) return encodedFrames;
    return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0;
  }
  // Length in seconds.
  double length() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
