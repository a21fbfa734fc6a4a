// The mixer's playback state of one source (private to engine/audio).
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggVorbis.h"

namespace engine {

struct Voice {
  // Frames decoded ahead of the playhead for a streamed clip, and how many are decoded at once.
  static constexpr int kStreamFrames = 8192;
  static constexpr int kDecodeBlock = 1024;

  AudioClipPtr clip;    // what the voice is reading; a different source clip restarts it
  double position = 0;  // in clip frames, counted on across loops

  // Streamed clips: a ring of decoded frames ending at virtual frame `decodedEnd`.
  OggStream stream;
  std::vector<float> decoded;  // kStreamFrames x channels
  std::vector<float> block;    // one decode step
  long long decodedEnd = 0;
  bool streamEnded = false;
  bool failed = false;  // undecodable: plays silence

  // Channel 0 of what the source played, by the mixer's frame count (a power-of-two ring).
  std::vector<float> history;
  long long historyEnd = 0;

  void restart() {
    position = 0;
    stream.close();
    decodedEnd = 0;
    streamEnded = false;
    failed = false;
  }
};

}  // namespace engine
