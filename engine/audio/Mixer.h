// Every live audio source of the game. The mixer advances their playback each frame and, when
// a device is attached, renders their sum into it.
#pragma once

#include <vector>

namespace engine {

class AudioSource;

class Mixer {
 public:
  void add(AudioSource* source);
  void remove(AudioSource* source);
  const std::vector<AudioSource*>& sources() const { return mSources; }
  // Advances every playing source by the frame time.
  void update(double seconds);

 private:
  std::vector<AudioSource*> mSources;
};

}  // namespace engine
