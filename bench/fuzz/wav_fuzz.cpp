// The WAV reader on arbitrary bytes: it may refuse them, never read past them or crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  auto clip = engine::WavFile::decode(std::span<const std::uint8_t>(data, size), "fuzz.wav");
  if (clip.isOk()) {
    for (float s : clip->samples) {
      if (!(s >= -1.0f && s <= 1.0f)) __builtin_trap();
    }
  }
  return 0;
}
