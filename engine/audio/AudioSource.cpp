#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SpectrumAnalyzer.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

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

void AudioSource::getSpectrumData(std::span<float> out) {
  if (out.empty()) return;
  const int bins = static_cast<int>(out.size() + out.size() % 2);
  if (!mAnalyzer || mAnalyzer->bins() != bins) {
    mAnalyzer = std::make_unique<SpectrumAnalyzer>(bins);
    mRecent.assign(static_cast<size_t>(mAnalyzer->windowSize()), 0.0f);
  }
  if (!mPlaying || !clip) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  recentSamples(mRecent);
  mAnalyzer->analyze(mRecent, out);
}

void AudioSource::recentSamples(std::span<float> out) const {
  const AudioClip& c = *clip;
  const long long ch = std::max(1, c.channels);
  const long long frames = static_cast<long long>(c.samples.size()) / ch;
  const long long n = static_cast<long long>(out.size());
  const long long end = static_cast<long long>(mTime * c.sampleRate);
  for (long long i = 0; i < n; ++i) {
    long long f = end - n + i;
    if (loop && frames > 0) f = ((f % frames) + frames) % frames;
    out[i] = f >= 0 && f < frames ? c.samples[f * ch] : 0.0f;
  }
}

void AudioSource::awake() {
  if (Engine* e = Engine::currentOrNull()) e->mixer().add(this);
}

void AudioSource::onDestroy() {
  if (Engine* e = Engine::currentOrNull()) e->mixer().remove(this);
}

}  // namespace engine
