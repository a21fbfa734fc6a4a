// Only what the mixer needs from the OS's sound output.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "engine/core/Status.h"

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts the output at `sampleRate`, two interleaved channels. A real device calls `fill` on
  // its own thread with the frames to fill; `fill` never allocates and never waits long.
  virtual Status open(int sampleRate, std::function<void(std::span<float>)> fill) = 0;
  // Stops the output; no `fill` runs after it returns.
  virtual void close() = 0;
  // False for an output that plays nothing and never calls `fill`: the mixer then advances the
  // music with game time, as if every rendered frame had been heard at once.
  virtual bool realTime() const = 0;
};

// The SDL sound device (engine/platform/sdl); fails to open where there is none.
std::unique_ptr<AudioDevice> createSdlAudioDevice();
// No output at all, for tests, tools and --headless.
std::unique_ptr<AudioDevice> createHeadlessAudioDevice();

}  // namespace engine
