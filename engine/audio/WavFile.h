// Reads and writes RIFF WAVE sound files. Reading takes PCM of 8, 16, 24 or 32 bits and 32-bit
// float, mono or multi-channel; writing makes 16-bit PCM. A damaged file is an error, never a
// crash or a read past its end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Status.h"

namespace engine {

class WavFile {
 public:
  // The clip held in `bytes`; its name becomes `name`.
  static Result<AudioClip> decode(std::span<const std::uint8_t> bytes, std::string name);
  // The clip as a 16-bit PCM file; samples beyond -1..1 are clipped.
  static std::vector<std::uint8_t> encode(const AudioClip& clip);

  // The file at `path`, named after the file's stem; errors name the path.
  static Result<AudioClip> read(const std::filesystem::path& path);
  static Status write(const AudioClip& clip, const std::filesystem::path& path);
};

}  // namespace engine
