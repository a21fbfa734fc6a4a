#include "game/audio/RemixSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/scenes/DancerRig.h"

namespace game {
namespace {

constexpr float kTau = 6.28318530718f;

// Adds sounds into a looping buffer: whatever runs past the end comes back in at the start.
class LoopMix {
 public:
  LoopMix(int sampleRate, float seconds)
      : mRate(static_cast<float>(sampleRate)), mSamples(static_cast<size_t>(seconds * mRate), 0.0f) {}

  // Calls `voice(t)` for `length` seconds from `start` seconds and adds what it returns.
  template <class Voice>
  void add(float start, float length, Voice voice) {
    const auto first = static_cast<size_t>(start * mRate);
    const auto count = static_cast<size_t>(length * mRate);
    for (size_t i = 0; i < count; ++i) mSamples[(first + i) % mSamples.size()] += voice(static_cast<float>(i) / mRate);
  }
  std::vector<float>& samples() { return mSamples; }

 private:
  float mRate;
  std::vector<float> mSamples;
};

float noteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// A deterministic noise source, so every build sounds the same.
struct Noise {
  std::uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

struct RemixStyle {
  int root;              // MIDI note of the key's tonic in the bass octave
  bool minor;
  std::array<int, 4> chords;  // scale degrees of the four chords, two bars each
  int leadPattern;
  int leadTimbre;        // 0 soft square, 1 bright saw, 2 bell
  float swing;           // delay of the off-beat eighths, in beats
  bool fourOnFloor;
};

RemixStyle styleOf(int index) {
  static constexpr std::array<std::array<int, 4>, 4> kProgressions = {{{0, 5, 3, 4}, {0, 3, 4, 4}, {5, 3, 0, 4}, {0, 4, 5, 3}}};
  RemixStyle s;
  s.root = 36 + (index * 5) % 12;  // around the circle of fourths
  s.minor = index % 3 == 1;
  s.chords = kProgressions[static_cast<size_t>(index % 4)];
  s.leadPattern = index % 5;
  s.leadTimbre = index % 3;
  s.swing = index % 4 == 2 ? 0.08f : 0.0f;
  s.fourOnFloor = index % 2 == 0;
  return s;
}

// The note `degree` steps up the key's scale from the tonic.
int scaleNote(const RemixStyle& s, int degree) {
  static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  const int step = degree - octave * 7;
  return s.root + 12 * octave + (s.minor ? kMinor : kMajor)[step];
}

float leadWave(int timbre, float phase) {
  switch (timbre) {
    case 0: return std::sin(phase) + 0.3f * std::sin(3 * phase) + 0.12f * std::sin(5 * phase);
    case 1: return std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.33f * std::sin(3 * phase) + 0.25f * std::sin(4 * phase);
    default: return std::sin(phase) + 0.4f * std::sin(2.76f * phase);
  }
}

}  // namespace

engine::AudioClipPtr synthesizeRemix(int index, int sampleRate) {
  const RemixStyle style = styleOf(index);
  const float beat = 60.0f / kDanceBeatsPerMinute;
  const int beats = kRemixBars * 4;
  LoopMix mix(sampleRate, static_cast<float>(beats) * beat);
  Noise noise{0x2545F491u + static_cast<std::uint32_t>(index) * 7919u};

  for (int b = 0; b < beats; ++b) {
    const float t = static_cast<float>(b) * beat;
    const int bar = b / 4;
    const int inBar = b % 4;
    // Kick: on every beat, or on one and three with a push before three.
    if (style.fourOnFloor || inBar == 0 || inBar == 2) {
      mix.add(t, 0.3f, [](float x) {
        const float f = 45.0f + 80.0f * std::exp(-x * 30.0f);
        return 0.55f * std::exp(-x * 14.0f) * std::sin(kTau * f * x);
      });
    }
    if (!style.fourOnFloor && inBar == 1) {
      mix.add(t + 0.5f * beat, 0.3f, [](float x) { return 0.4f * std::exp(-x * 16.0f) * std::sin(kTau * (45.0f + 70.0f * std::exp(-x * 30.0f)) * x); });
    }
    // Clap on two and four.
    if (inBar == 1 || inBar == 3) {
      mix.add(t, 0.25f, [&noise](float x) {
        return 0.22f * std::exp(-x * 22.0f) * (noise.next() + 0.4f * std::sin(kTau * 190.0f * x));
      });
    }
    // Hats on the eighths, the off-beat ones swung and louder.
    for (int e = 0; e < 2; ++e) {
      const float at = t + (e == 0 ? 0.0f : 0.5f * beat + style.swing * beat);
      const float level = e == 0 ? 0.05f : 0.09f;
      float last = 0;
      mix.add(at, 0.06f, [&noise, &last, level](float x) {
        const float n = noise.next();
        const float high = n - last;  // a first difference keeps only the hiss
        last = n;
        return level * std::exp(-x * 70.0f) * high;
      });
    }
    // Bass: the chord's root on the beat and its fifth on the off-beat.
    const int chord = style.chords[static_cast<size_t>(bar / 2 % 4)];
    for (int e = 0; e < 2; ++e) {
      const float hz = noteHz(scaleNote(style, chord + (e == 0 ? 0 : 4)));
      mix.add(t + 0.5f * beat * static_cast<float>(e), 0.45f * beat, [hz, beat](float x) {
        const float env = std::min(1.0f, x * 200.0f) * std::exp(-x * 3.0f) * std::min(1.0f, (0.45f * beat - x) * 60.0f);
        const float p = kTau * hz * x;
        return 0.28f * env * (std::sin(p) + 0.35f * std::sin(2 * p) + 0.15f * std::sin(3 * p));
      });
    }
    // Chords: a soft pad struck at the start of every bar.
    if (inBar == 0) {
      for (int voice = 0; voice < 3; ++voice) {
        const float hz = noteHz(scaleNote(style, chord + 2 * voice) + 24);
        mix.add(t, 4 * beat, [hz, beat](float x) {
          const float env = std::min(1.0f, x * 8.0f) * std::min(1.0f, (4 * beat - x) * 4.0f);
          return 0.045f * env * (std::sin(kTau * hz * x) + 0.2f * std::sin(kTau * 2.003f * hz * x));
        });
      }
    }
    // Lead: sixteenth-note figures over the chord, one pattern per remix.
    static constexpr int kPatterns[5][8] = {{0, 2, 4, 2, 7, 4, 2, 4}, {0, 4, 7, 9, 7, 4, 2, -1}, {4, -1, 4, 2, 0, -1, 2, 4},
                                            {7, 6, 4, 2, 4, -1, 0, 2}, {0, -1, 0, 7, -1, 4, -1, 2}};
    if (bar % 2 == 1 || index % 2 == 1) {
      for (int k = 0; k < 4; ++k) {
        const int degree = kPatterns[style.leadPattern][(inBar * 4 + k) % 8];
        if (degree < 0) continue;
        const float hz = noteHz(scaleNote(style, chord + degree) + 36);
        const int timbre = style.leadTimbre;
        mix.add(t + 0.25f * beat * static_cast<float>(k), 0.22f * beat * 2.5f, [hz, timbre](float x) {
          const float env = std::min(1.0f, x * 300.0f) * std::exp(-x * 9.0f);
          return 0.07f * env * leadWave(timbre, kTau * hz * x);
        });
      }
    }
  }

  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "remix" + std::string(index < 10 ? "0" : "") + std::to_string(index);
  clip->sampleRate = sampleRate;
  clip->channels = 1;
  clip->samples = std::move(mix.samples());
  float peak = 0;
  for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
  if (peak > 0) {
    for (float& s : clip->samples) s *= 0.8f / peak;
  }
  return clip;
}

}  // namespace game
