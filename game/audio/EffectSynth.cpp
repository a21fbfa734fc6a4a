/*
 * Computes three short mono clips sample by sample from sines, decaying envelopes and seeded
 * noise. Each public function takes a zeroed buffer from makeClip(), fills it and returns it;
 * nothing is kept between calls, so the same sample rate gives the same samples again.
 */
#include "game/audio/EffectSynth.h"

#include <cmath>
#include <cstdint>

namespace game {
namespace {

constexpr float kTau = 6.28318530718f;

std::shared_ptr<engine::AudioClip> makeClip(const char* name, int sampleRate, float seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = sampleRate;
  clip->channels = 1;
  // The count is cut to whole samples: 0.05 s at 44100 gives 2205.
  clip->samples.assign(static_cast<size_t>(seconds * static_cast<float>(sampleRate)), 0.0f);
  return clip;
}

// A small deterministic noise source, so every build sounds the same.
float noise(std::uint32_t& state) {
  // Unsigned arithmetic wraps at 32 bits, which this generator step relies on.
  state = state * 1664525u + 1013904223u;
  // The upper 24 bits, 0 to 16777215, fit a float exactly; dividing by 8388608 and taking off 1
  // gives a value from -1 to just under 1.
  return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
}

}  // namespace

engine::AudioClipPtr synthesizeClick(int sampleRate) {
  auto clip = makeClip("buttonTouch", sampleRate, 0.05f);
  const float sr = static_cast<float>(sampleRate);
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    const float t = static_cast<float>(i) / sr;
    // A bright tick that dies within a few milliseconds.
    const float env = std::exp(-t * 180.0f);
    clip->samples[i] = 0.6f * env * std::sin(kTau * 1800.0f * t) + 0.25f * env * std::sin(kTau * 3600.0f * t);
  }
  return clip;
}

engine::AudioClipPtr synthesizeWhoosh(int sampleRate) {
  auto clip = makeClip("moveTile", sampleRate, 0.16f);
  const float sr = static_cast<float>(sampleRate);
  // Taken from the real sample count, so that p runs from 0 to just under 1 whatever the rounding.
  const float length = static_cast<float>(clip->samples.size()) / sr;
  std::uint32_t state = 0x9e3779b9u;
  float low = 0, band = 0;
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    const float t = static_cast<float>(i) / sr;
    const float p = t / length;
    // Filtered noise whose band sweeps upward under a soft rise-and-fall envelope.
    const float cutoff = 400.0f + 2400.0f * p;
    // Coefficient of a two-pole filter: at 44100 it rises from about 0.057 at 400 Hz to about
    // 0.396 near 2800 Hz. The order below matters, since low uses the previous band, high uses the
    // new low, and band then takes in high.
    const float f = 2.0f * std::sin(3.14159265f * cutoff / sr);
    const float in = noise(state);
    low += f * band;
    const float high = in - low - 0.7f * band;
    band += f * high;
    const float env = std::sin(3.14159265f * p);
    clip->samples[i] = 0.5f * env * env * band;
  }
  return clip;
}

engine::AudioClipPtr synthesizeChime(int sampleRate) {
  auto clip = makeClip("levelUP", sampleRate, 0.9f);
  const float sr = static_cast<float>(sampleRate);
  // Three notes of a major arpeggio, each a bell-like tone with a decaying overtone.
  const float notes[3] = {659.25f, 830.61f, 987.77f};
  for (int n = 0; n < 3; ++n) {
    // The notes start at 0, 0.12 and 0.24 s and all ring to the end of the clip, so they are added
    // on top of each other.
    const size_t start = static_cast<size_t>(0.12f * static_cast<float>(n) * sr);
    for (size_t i = start; i < clip->samples.size(); ++i) {
      const float t = static_cast<float>(i - start) / sr;
      // The second factor climbs from 0 to 1 in 2.5 ms, which keeps the start of each note from
      // clicking.
      const float env = std::exp(-t * 5.0f) * std::min(1.0f, t * 400.0f);
      // Three notes at their loudest add up to at most 3 x 0.22 x 1.3 = 0.858, so the sum stays
      // within full scale.
      clip->samples[i] += 0.22f * env * (std::sin(kTau * notes[n] * t) + 0.3f * std::sin(kTau * notes[n] * 2.01f * t));
    }
  }
  return clip;
}

}  // namespace game
