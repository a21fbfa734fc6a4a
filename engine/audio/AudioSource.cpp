#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

void AudioSource::play() {
  mTime = 0;
  mPlaying = clip != nullptr;
}

void AudioSource::stop() {
  mPlaying = false;
  mTime = 0;
}

void AudioSource::advance(double seconds) {
  if (!mPlaying || !clip) return;
  const double length = clip->length();
  mTime += seconds * std::abs(pitch);
  if (mTime < length) return;
  if (loop && length > 0) {
    mTime = std::fmod(mTime, length);
  } else {
    mPlaying = false;
    mTime = 0;
  }
}

void AudioSource::awake() {
  if (Engine* e = Engine::currentOrNull()) e->mixer().add(this);
}

void AudioSource::onDestroy() {
  if (Engine* e = Engine::currentOrNull()) e->mixer().remove(this);
}

}  // namespace engine
