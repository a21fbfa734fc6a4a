/*
 * Starts, stops and reports on one sound while the mixer does the mixing: play() and stop() only
 * set the voice and a flag, and the mixer advances the position and clears the flag when the clip
 * ends. awake() registers the source only if there is a current engine; without one nothing is
 * mixed and spectra are zero.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"
#include "engine/audio/SpectrumAnalyzer.h"
#include "engine/audio/Voice.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSource::AudioSource() : mVoice(std::make_unique<Voice>()) {}
AudioSource::~AudioSource() = default;

void AudioSource::play() {
  mVoice->restart();
  mVoice->clip = clip;
  mPlaying = clip != nullptr;
}

void AudioSource::stop() {
  mPlaying = false;
  mVoice->restart();
}

double AudioSource::time() const {
  const AudioClipPtr& c = mVoice->clip;
  if (!c || c->sampleRate <= 0) return 0;
  const double frames = static_cast<double>(c->frameCount());
  // The position keeps growing while a clip loops: at 2.5 lengths this gives half a length.
  const double at = frames > 0 ? std::fmod(mVoice->position, frames) : 0;
  return at / c->sampleRate;
}

void AudioSource::getSpectrumData(std::span<float> out) {
  if (out.empty()) return;
  // Rounded up to an even count: an output of 255 values uses 256 bins.
  const int bins = static_cast<int>(out.size() + out.size() % 2);
  if (!mAnalyzer || mAnalyzer->bins() != bins) {
    mAnalyzer = std::make_unique<SpectrumAnalyzer>(bins);
    mRecent.assign(static_cast<size_t>(mAnalyzer->windowSize()), 0.0f);
    if (mMixer) mMixer->keepHistory(*this, mAnalyzer->windowSize());
  }
  if (!mPlaying || !mMixer) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  mMixer->recentSamples(*this, mRecent);
  mAnalyzer->analyze(mRecent, out);
}

void AudioSource::awake() {
  if (Engine* e = Engine::currentOrNull()) {
    mMixer = &e->mixer();
    mMixer->add(this);
  }
}

void AudioSource::onDestroy() {
  if (mMixer) mMixer->remove(this);
  mMixer = nullptr;
}

}  // namespace engine
