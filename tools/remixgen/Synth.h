// The building blocks of the remix generator: a stereo loop buffer that wraps every note's tail
// to its start, oscillators, a state-variable filter, envelopes, drum and instrument voices and
// the effects (delay, reverb) run twice around the loop so they carry over the seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace remixgen {

inline constexpr int kRate = 44100;

// A small deterministic generator (the same numbers on every platform and library).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t next() {
    mState ^= mState << 13;
    mState ^= mState >> 7;
    mState ^= mState << 17;
    return static_cast<std::uint32_t>(mState >> 16);
  }
  // Uniform in [0, 1).
  double uniform() { return next() / 4294967296.0; }
  int below(int n) { return static_cast<int>(uniform() * n); }
  // White noise in [-1, 1).
  float noise() { return static_cast<float>(uniform() * 2 - 1); }

 private:
  std::uint64_t mState;
};

// Two channels of a loop of fixed length; every write wraps around the loop.
struct Loop {
  explicit Loop(long long frames) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {}
  long long frames() const { return static_cast<long long>(left.size()); }
  // Adds a mono sound starting at `start` (frames), panned from -1 (left) to 1 (right).
  void add(const std::vector<float>& sound, long long start, float gain, float pan);
  void mixInto(Loop& other, float gain) const;
  std::vector<float> left, right;
};

// Topology-preserving state-variable filter: low, band and high pass from one state.
class Svf {
 public:
  void set(double cutoffHz, double resonance);  // resonance 0 (none) to about 0.95
  float low(float x);
  float band(float x);
  float high(float x);

 private:
  void tick(float x);
  double mG = 0.1, mK = 1.4, mA1 = 0, mA2 = 0, mA3 = 0;
  double mIc1 = 0, mIc2 = 0;
  float mLow = 0, mBand = 0, mHigh = 0;
};

enum class Wave { Sine, Saw, Square, Triangle };

// A subtractive voice: detuned oscillators through a low-pass whose cutoff follows its own
// envelope, shaped by an amplitude envelope.
struct Patch {
  Wave wave = Wave::Saw;
  int unison = 1;           // oscillators per note
  double detuneCents = 0;   // spread of the unison
  double subLevel = 0;      // a sine an octave below
  double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.15;
  double cutoff = 2000;     // Hz at rest
  double envCutoff = 0;     // Hz added at the envelope's peak
  double filterDecay = 0.2;
  double resonance = 0.2;
  double vibratoHz = 0, vibratoCents = 0;
  double pulseWidth = 0.5;
  double drive = 0;         // soft saturation after the filter
  double lfoHz = 0, lfoCutoff = 0;  // a slow wobble of the cutoff (share of it, 0..1)
};

std::vector<float> subtractive(const Patch& p, double hz, double seconds, float velocity, Rng& rng);
// Two-operator FM: electric piano (ratio 1) or bells (ratios like 3.5), the index decaying.
std::vector<float> fm(double hz, double seconds, float velocity, double ratio, double index, double indexDecay,
                      double ampDecay, double release);
// A plucked string (Karplus-Strong), `damping` 0 (bright, long) to 1 (dull, short).
std::vector<float> pluck(double hz, double seconds, float velocity, double damping, Rng& rng);
// Drawbar organ: three sines with a gentle attack and a key click.
std::vector<float> organ(double hz, double seconds, float velocity, Rng& rng);

// A kick whose pitch sweeps from `startHz` down to `endHz`; its body fades out completely within
// three `decay`s, so it never rings into the next beat's bass.
std::vector<float> kick(float velocity, double startHz, double endHz, double decay, double drive, double click, Rng& rng);
std::vector<float> snare(float velocity, double toneHz, double decay, double noiseHz, double tone, Rng& rng);
// `size` 0 is one slap; 1 a clap of several hands with a room after it.
std::vector<float> clap(float velocity, double size, Rng& rng);
std::vector<float> hat(float velocity, double hz, double decay, Rng& rng);
std::vector<float> tom(float velocity, double hz, Rng& rng);
std::vector<float> crash(float velocity, Rng& rng);
std::vector<float> shaker(float velocity, Rng& rng);
std::vector<float> rim(float velocity, Rng& rng);
std::vector<float> conga(float velocity, double hz, Rng& rng);
std::vector<float> cowbell(float velocity, double scale);
std::vector<float> clave(float velocity, double hz);
std::vector<float> tambourine(float velocity, Rng& rng);
std::vector<float> woodblock(float velocity, double hz);
// Noise through a band-pass that climbs over `seconds` while it swells: the build to a drop (or,
// `falling`, the sweep down after one).
std::vector<float> riser(double seconds, bool falling, Rng& rng);

// Replaces `loop` by its ping-pong echoes (wet only) of `seconds`, run around the loop twice so
// the echoes cross the seam.
void pingPong(Loop& loop, double seconds, double feedback, double toneHz);
// A plate-like reverb (parallel combs into all-passes), wet only, around the loop twice.
Loop reverb(const Loop& send, double size, double damping);

double midiToHz(double note);

}  // namespace remixgen
