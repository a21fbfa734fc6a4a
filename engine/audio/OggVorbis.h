// Ogg Vorbis music: a clip that keeps the compressed file and decodes it while it plays, and a
// decoder that reads such a clip from any frame in small blocks. Damaged data is an error or
// the end of the stream, never a crash or a read past the data.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Status.h"

namespace engine {

class OggVorbis {
 public:
  // A streamed clip over `bytes` (an Ogg Vorbis file); only the headers are read here.
  static Result<AudioClip> open(std::vector<std::uint8_t> bytes, std::string name);
  // The whole file decoded into PCM (tools and tests).
  static Result<AudioClip> decode(std::span<const std::uint8_t> bytes, std::string name);
  // `clip` (PCM) as an Ogg Vorbis file at a variable bit rate of `quality` (-0.1 to 1).
  static Result<std::vector<std::uint8_t>> encode(const AudioClip& clip, float quality = 0.4f);
};

// Reads a streamed clip's frames in order. Not thread-safe: one user at a time.
class OggStream {
 public:
  OggStream();
  ~OggStream();
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  Status open(AudioClipPtr clip);
  void close();
  bool isOpen() const;
  // Decodes up to `frames` frames into `out` (interleaved, clip->channels per frame); the number
  // read, 0 at the end of the stream, -1 when the data is damaged.
  int read(float* out, int frames);
  // The next read starts at `frame`.
  Status seek(long long frame);

 private:
  struct State;
  std::unique_ptr<State> mState;
};

}  // namespace engine
