#include "engine/audio/Mixer.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace engine {

void Mixer::add(AudioSource* source) {
  if (std::find(mSources.begin(), mSources.end(), source) == mSources.end()) mSources.push_back(source);
}

void Mixer::remove(AudioSource* source) { std::erase(mSources, source); }

void Mixer::update(double seconds) {
  for (AudioSource* s : mSources) s->advance(seconds);
}

}  // namespace engine
