/*
 * Renders notes and drum hits as mono sample vectors, places them on a stereo loop and builds
 * delay and reverb for that loop. A voice sizes its buffer first, then walks it sample by sample,
 * computing time as index over kRate and multiplying an oscillator or filtered noise by an
 * envelope. Pitched notes include their release in the buffer, and Loop::add folds whatever passes
 * the loop's end back onto its start. Voices with a random part draw from the caller's Rng, so the
 * order of calls and draws decides the samples. The two effects go around the loop twice and keep
 * only the second lap.
 */
#include "tools/remixgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace remixgen {
namespace {

constexpr double kPi = std::numbers::pi;

// Clamps negative lengths to zero and adds one frame, so callers get at least one zeroed sample:
// 0.5 s gives 22050 + 1 = 22051.
std::vector<float> frames(double seconds) { return std::vector<float>(static_cast<size_t>(std::max(0.0, seconds) * kRate) + 1); }

// Band-limited step correction for saw and square waves.
double polyBlep(double t, double dt) {
  // Just after the wrap the result is -(1 - t)^2 with t rescaled to 0..1, rising from -1 to 0. The
  // branch at the end of the cycle mirrors it from 0 up to 1. Subtracted from a saw, both sides
  // meet at 0 instead of jumping from 1 to -1. Here dt is the phase step per sample, so the
  // correction covers about one sample on each side of the edge.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double oscillator(Wave wave, double phase, double dt, double width) {
  switch (wave) {
    case Wave::Sine: return std::sin(2 * kPi * phase);
    case Wave::Saw: return 2 * phase - 1 - polyBlep(phase, dt);
    case Wave::Square: {
      double v = phase < width ? 1 : -1;
      v += polyBlep(phase, dt);
      // The falling edge sits at phase == width, so the phase is shifted until that point reads as
      // 0; the added 1 keeps fmod's argument from going negative. With width 0.5 and phase 0.5, v
      // is -1, polyBlep returns -1 and the result is 0, the middle of the step.
      v -= polyBlep(std::fmod(phase + 1 - width, 1.0), dt);
      return v;
    }
    // Runs from -1 at phase 0 to 1 at 0.5 and back. It has corners but no jumps, so no step
    // correction is applied.
    case Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
  }
  return 0;
}

// Attack, decay to sustain, hold until `gate`, then release.
double adsr(double t, double gate, double a, double d, double s, double r) {
  // Shared by the held part and the release so both agree on the level at the gate. A zero attack
  // or decay is never divided by, because its branch is then not entered.
  auto level = [&](double x) {
    if (x < a) return x / a;
    if (x < a + d) return 1 - (1 - s) * (x - a) / d;
    return s;
  };
  if (t < gate) return level(t);
  // The release starts from the level actually reached, not from the sustain. With an attack of
  // 0.1 and a gate of 0.05 it falls from 0.5, so a short note has no jump.
  const double from = level(gate);
  const double x = (t - gate) / r;
  // A squared fall that is down to a quarter halfway through and exactly zero at gate + r, which
  // is where subtractive ends its buffer.
  return x >= 1 ? 0 : from * (1 - x) * (1 - x);
}

}  // namespace

// Equal temperament around note 69 = 440 Hz: 81 gives 880, 60 about 261.6. Fractional notes work
// too.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds to what the loop already holds. The loop needs at least one frame, as positions are taken
// modulo its length.
void Loop::add(const std::vector<float>& sound, long long start, float gain, float pan) {
  // Maps pan -1..1 to an angle of 0..90 degrees, so the power of both sides together stays
  // constant. The factor 1.4142 makes the centre come out at about the plain gain per side; a hard
  // pan gets about 1.41 times the gain on one side.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * kPi / 4;
  const float gl = gain * static_cast<float>(std::cos(angle)) * 1.4142f;
  const float gr = gain * static_cast<float>(std::sin(angle)) * 1.4142f;
  const long long n = frames();
  // The % operator keeps the sign of a negative start, hence the second step: with n = 100, start
  // -10 becomes 90.
  long long at = ((start % n) + n) % n;
  for (float x : sound) {
    left[static_cast<size_t>(at)] += gl * x;
    right[static_cast<size_t>(at)] += gr * x;
    // A sound longer than the loop keeps going round and piles up on its own beginning.
    if (++at == n) at = 0;
  }
}

// Runs over this loop's length, so the other loop must be at least as long.
void Loop::mixInto(Loop& other, float gain) const {
  for (size_t i = 0; i < left.size(); ++i) {
    other.left[i] += gain * left[i];
    other.right[i] += gain * right[i];
  }
}

// Changes only the coefficients and keeps the filter's state, so it can be called in the middle of
// a sound. It must run before the first sample: the default coefficients are zero and let nothing
// through.
void Svf::set(double cutoffHz, double resonance) {
  // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
  // 0.45 * 44100 = 19845 Hz.
  const double fc = std::clamp(cutoffHz, 20.0, kRate * 0.45);
  mG = std::tan(kPi * fc / kRate);
  // Damping runs from 2 without resonance to 0.04 at the limit of 0.98; it stays above zero so
  // that ringing dies away.
  mK = 2 - 2 * std::clamp(resonance, 0.0, 0.98);
  mA1 = 1 / (1 + mG * (mG + mK));
  mA2 = mG * mA1;
  mA3 = mG * mA2;
}

// Solves one step of the filter from the input and the two stored states. v1 and v2 must both be
// computed from the old states before either state is replaced.
void Svf::tick(float x) {
  const double v3 = x - mIc2;
  const double v1 = mA1 * mIc1 + mA2 * v3;
  const double v2 = mIc2 + mA2 * mIc1 + mA3 * v3;
  mIc1 = 2 * v1 - mIc1;
  mIc2 = 2 * v2 - mIc2;
  mLow = static_cast<float>(v2);
  mBand = static_cast<float>(v1);
  mHigh = static_cast<float>(x - mK * v1 - v2);
}

// Like band and high, this advances the state by one sample. Call just one of the three per sample
// on a given filter; a voice that needs two responses uses two Svf objects.
float Svf::low(float x) {
  tick(x);
  return mLow;
}
float Svf::band(float x) {
  tick(x);
  return mBand;
}
float Svf::high(float x) {
  tick(x);
  return mHigh;
}

std::vector<float> subtractive(const Patch& p, double hz, double seconds, float velocity, Rng& rng) {
  std::vector<float> out = frames(seconds + p.release);
  const int voices = std::max(1, p.unison);
  std::vector<double> phase(static_cast<size_t>(voices));
  std::vector<double> ratio(static_cast<size_t>(voices));
  for (int v = 0; v < voices; ++v) {
    // Random start phases keep the unison voices from all beginning at the same point. This takes
    // one draw per voice.
    phase[v] = rng.uniform();
    // Spreads the voices evenly over -1..1, so detuneCents is the distance of the outermost voice
    // from the centre. Three voices at 10 cents sit at -10, 0 and +10. A single voice stays in
    // tune and avoids dividing by zero.
    const double spread = voices == 1 ? 0 : (static_cast<double>(v) / (voices - 1) - 0.5) * 2;
    ratio[v] = std::pow(2.0, spread * p.detuneCents / 1200.0);
  }
  double subPhase = 0;
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The vibrato depth grows over the first half second, so short notes stay almost steady.
    const double vib = p.vibratoCents > 0 ? std::pow(2.0, p.vibratoCents / 1200.0 * std::sin(2 * kPi * p.vibratoHz * t) * std::min(1.0, t * 2)) : 1;
    double x = 0;
    for (int v = 0; v < voices; ++v) {
      const double dt = hz * ratio[v] * vib / kRate;
      x += oscillator(p.wave, phase[v], dt, p.pulseWidth);
      phase[v] += dt;
      if (phase[v] >= 1) phase[v] -= 1;
    }
    // Detuned voices add up roughly in power rather than amplitude, so four voices are divided by
    // 2, not by 4.
    x /= std::sqrt(static_cast<double>(voices));
    if (p.subLevel > 0) {
      x += p.subLevel * std::sin(2 * kPi * subPhase);
      subPhase += hz * 0.5 / kRate;
      if (subPhase >= 1) subPhase -= 1;
    }
    // The filter is retuned every 16 samples, about 0.36 ms, which spares a tangent per sample.
    // Index 0 qualifies, so the filter is set before its first use.
    if ((i & 15) == 0) {
      const double wobble = p.lfoHz > 0 ? 1 + p.lfoCutoff * std::sin(2 * kPi * p.lfoHz * t) : 1;
      // Velocity scales the envelope's share of the cutoff as well as the volume, so harder notes
      // are also brighter. With cutoff 2000, envCutoff 3000 and velocity 0.5, a note without
      // wobble opens at 3500 Hz.
      filter.set((p.cutoff * wobble + p.envCutoff * std::exp(-t / p.filterDecay) * velocity), p.resonance);
    }
    double y = filter.low(static_cast<float>(x));
    // Dividing by tanh(1 + drive) maps an input of 1 back to 1, so more drive changes the shape
    // but not that level.
    if (p.drive > 0) y = std::tanh(y * (1 + p.drive)) / std::tanh(1 + p.drive);
    out[i] = static_cast<float>(y * adsr(t, seconds, p.attack, p.decay, p.sustain, p.release) * velocity);
  }
  return out;
}

std::vector<float> fm(double hz, double seconds, float velocity, double ratio, double index, double indexDecay,
                      double ampDecay, double release) {
  std::vector<float> out = frames(seconds + release);
  double pc = 0, pm = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The modulator offsets the carrier's phase in radians. Its depth follows velocity and fades
    // on its own clock, so the tone usually gets purer while the note still sounds.
    const double mod = std::sin(2 * kPi * pm) * index * velocity * std::exp(-t / indexDecay);
    const double x = std::sin(2 * kPi * pc + mod);
    pc += hz / kRate;
    pm += hz * ratio / kRate;
    pc -= std::floor(pc);
    pm -= std::floor(pm);
    const double gate = t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / release);
    // A 2 ms ramp, about 88 samples, so the note starts from zero.
    const double attack = std::min(1.0, t / 0.002);
    out[i] = static_cast<float>(x * std::exp(-t / ampDecay) * gate * attack * velocity);
  }
  return out;
}

std::vector<float> pluck(double hz, double seconds, float velocity, double damping, Rng& rng) {
  std::vector<float> out = frames(seconds + 0.3);
  const double period = kRate / hz;
  const int n = std::max(2, static_cast<int>(period));
  const double frac = period - n;
  std::vector<double> line(static_cast<size_t>(n + 2));
  // A softened noise burst: brighter for a harder pick.
  double prev = 0;
  for (auto& x : line) {
    const double w = rng.noise();
    // A one-pole low-pass over the noise: at velocity 1 each value moves 95% of the way to the new
    // noise, at 0.5 only 65%, which is duller.
    prev = prev + (0.35 + 0.6 * velocity) * (w - prev);
    x = prev;
  }
  // The weight of the current sample against the previous one: 0.95 at damping 0 loses few highs
  // per trip, 0.5 at damping 1 is a plain average and dulls the string quickly.
  const double blend = 0.5 + 0.45 * (1 - damping);
  size_t at = 0;
  double last = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t next = (at + 1) % line.size();
    double y = line[at] * (1 - frac) + line[next] * frac;
    const double filtered = blend * y + (1 - blend) * last;
    last = y;
    // The output is written back over the slot just read, filtered and slightly quieter, so each
    // trip around the line makes the string softer and darker. High notes have a shorter line,
    // make more trips per second and die sooner.
    line[at] = filtered * 0.998;
    at = next;
    const double t = static_cast<double>(i) / kRate;
    const double gate = t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / 0.3);
    out[i] = static_cast<float>(y * gate * velocity);
  }
  return out;
}

std::vector<float> organ(double hz, double seconds, float velocity, Rng& rng) {
  std::vector<float> out = frames(seconds + 0.08);
  const double ratios[] = {0.5, 1, 2, 3};
  const double levels[] = {0.5, 0.8, 0.45, 0.2};
  // A braced list is evaluated left to right, so the four draws reach the partials in a fixed
  // order.
  double phase[4] = {rng.uniform(), rng.uniform(), rng.uniform(), rng.uniform()};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double x = 0;
    for (int k = 0; k < 4; ++k) {
      x += levels[k] * std::sin(2 * kPi * phase[k]);
      // A 6 Hz vibrato of 0.2% moves all partials together, so their ratios hold.
      phase[k] += hz * ratios[k] * (1 + 0.002 * std::sin(2 * kPi * 6 * t)) / kRate;
      phase[k] -= std::floor(phase[k]);
    }
    const double click = t < 0.004 ? rng.noise() * 0.3 * (1 - t / 0.004) : 0;
    const double env = std::min(1.0, t / 0.006) * (t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / 0.08));
    out[i] = static_cast<float>((x * 0.5 + click) * env * velocity);
  }
  return out;
}

std::vector<float> kick(float velocity, double startHz, double endHz, double decay, double drive, double click, Rng& rng) {
  std::vector<float> out = frames(decay * 3);
  double phase = 0;
  Svf tick;
  tick.set(3500, 0.2);
  const double end = decay * 3;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = endHz + (startHz - endHz) * std::exp(-t / 0.03);
    // The phase is summed up step by step because the pitch changes; the sine of frequency times
    // time would bend the pitch wrongly during the sweep.
    phase += f / kRate;
    // The exponential body, bent to zero at its end.
    const double fade = std::max(0.0, 1 - std::pow(t / end, 4));
    // At three decays the exponential alone would still stand at about 5% and end in a click. The
    // fade barely touches the early body: halfway it is 1 - 1/16 = 0.94.
    const double body = std::sin(2 * kPi * phase) * std::exp(-t / decay) * fade;
    const double c = t < 0.004 ? tick.band(rng.noise()) * (1 - t / 0.004) * click * 2 : 0;
    // The saturation is normalised so an input of 1 stays 1. Drive must not be zero, since the
    // divisor would be zero as well.
    out[i] = static_cast<float>(std::tanh(drive * (body + c)) / std::tanh(drive) * velocity);
  }
  return out;
}

std::vector<float> snare(float velocity, double toneHz, double decay, double noiseHz, double tone, Rng& rng) {
  std::vector<float> out = frames(decay * 4);
  Svf band;
  band.set(noiseHz, 0.3);
  Svf high;
  high.set(noiseHz * 0.35, 0.1);
  double phase = 0, phase2 = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double bend = 1 + 0.5 * std::exp(-t / 0.01);
    phase += toneHz * bend / kRate;
    phase2 += toneHz * 1.6 * bend / kRate;
    // The drum's body has a fixed 45 ms fall; the decay parameter shapes only the noise and the
    // buffer's length.
    const double body = (std::sin(2 * kPi * phase) + 0.4 * std::sin(2 * kPi * phase2)) * std::exp(-t / 0.045);
    const double n = high.high(band.band(rng.noise()) * 2.5f + rng.noise() * 0.3f);
    out[i] = static_cast<float>((tone * body + 0.9 * n * std::exp(-t / decay)) * velocity);
  }
  return out;
}

std::vector<float> clap(float velocity, double size, Rng& rng) {
  std::vector<float> out = frames(0.15 + 0.3 * size);
  Svf band;
  band.set(1100 + 500 * (1 - size), 0.45);
  const double tail = 0.03 + 0.09 * size;
  // The hands before the last make short bursts 8 ms apart, and the last one starts the tail. Four
  // hands give bursts at 0, 8 and 16 ms and the tail from 24 ms; one hand gives the tail alone.
  const int hands = size > 0.5 ? 4 : size > 0.2 ? 2 : 1;
  const double gap = 0.008;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double last = gap * (hands - 1);
    double env = t > last ? std::exp(-(t - last) / tail) : 0;
    for (int h = 0; h < hands - 1; ++h) {
      const double burst = gap * h;
      if (t >= burst && t < burst + gap) env = std::max(env, std::exp(-(t - burst) / 0.0025));
    }
    out[i] = static_cast<float>(band.band(rng.noise()) * 3.2 * env * velocity);
  }
  return out;
}

std::vector<float> hat(float velocity, double hz, double decay, Rng& rng) {
  std::vector<float> out = frames(decay * 5);
  Svf high;
  high.set(hz, 0.2);
  Svf air;
  air.set(hz * 1.5, 0.3);
  // Six square partials like a struck cymbal, under the noise.
  const double ratios[] = {1, 1.342, 1.2312, 1.6532, 1.9523, 2.1523};
  double phase[6] = {0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double metal = 0;
    for (int k = 0; k < 6; ++k) {
      phase[k] += hz * 0.55 * ratios[k] / kRate;
      phase[k] -= std::floor(phase[k]);
      // Six squares sum to between -6 and 6, scaled to at most 0.72 so they stay below the noise's
      // peak.
      metal += phase[k] < 0.5 ? 1 : -1;
    }
    const float n = rng.noise() + static_cast<float>(metal * 0.12);
    out[i] = static_cast<float>((high.high(n) * 0.8 + air.band(n) * 0.6) * std::exp(-t / decay) * velocity);
  }
  return out;
}

std::vector<float> tom(float velocity, double hz, Rng& rng) {
  std::vector<float> out = frames(0.5);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += hz * (1 + 0.6 * std::exp(-t / 0.04)) / kRate;
    const double noise = t < 0.01 ? rng.noise() * 0.3 : 0;
    out[i] = static_cast<float>((std::sin(2 * kPi * phase) + noise) * std::exp(-t / 0.16) * velocity);
  }
  return out;
}

std::vector<float> crash(float velocity, Rng& rng) {
  std::vector<float> out = frames(1.8);
  Svf high;
  high.set(5200, 0.25);
  Svf shimmer;
  shimmer.set(9000, 0.5);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float n = rng.noise();
    out[i] = static_cast<float>((high.high(n) + 0.5 * shimmer.band(n)) * std::exp(-t / 0.55) * std::min(1.0, t / 0.002) * velocity);
  }
  return out;
}

std::vector<float> shaker(float velocity, Rng& rng) {
  std::vector<float> out = frames(0.12);
  Svf band;
  band.set(6500, 0.4);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.012) * std::exp(-t / 0.03);
    out[i] = static_cast<float>(band.band(rng.noise()) * 2 * env * velocity);
  }
  return out;
}

std::vector<float> rim(float velocity, Rng& rng) {
  std::vector<float> out = frames(0.08);
  Svf band;
  band.set(1750, 0.85);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // About 0.9 ms of noise strikes the resonant filter, which then rings on with silence as its
    // input.
    const float impulse = i < 40 ? rng.noise() : 0.0f;
    out[i] = static_cast<float>(band.band(impulse) * 5 * std::exp(-t / 0.02) * velocity);
  }
  return out;
}

std::vector<float> conga(float velocity, double hz, Rng& rng) {
  std::vector<float> out = frames(0.35);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += hz * (1 + 0.25 * std::exp(-t / 0.015)) / kRate;
    const double slap = t < 0.006 ? rng.noise() * 0.4 * (1 - t / 0.006) : 0;
    out[i] = static_cast<float>((std::sin(2 * kPi * phase) * std::exp(-t / 0.09) + slap) * velocity);
  }
  return out;
}

std::vector<float> cowbell(float velocity, double scale) {
  std::vector<float> out = frames(0.3);
  Svf band;
  band.set(900 * scale, 0.6);
  double a = 0, b = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    a += 540 * scale / kRate;
    b += 800 * scale / kRate;
    a -= std::floor(a);
    b -= std::floor(b);
    const double x = (a < 0.5 ? 1 : -1) + (b < 0.5 ? 1 : -1);
    // A flat 10 ms strike, then a slow and a fast decay whose weights 0.6 and 0.4 add up to 1, so
    // the level does not jump where they take over.
    const double env = t < 0.01 ? 1 : 0.6 * std::exp(-(t - 0.01) / 0.07) + 0.4 * std::exp(-(t - 0.01) / 0.01);
    out[i] = static_cast<float>(band.band(static_cast<float>(x * 0.5)) * env * velocity);
  }
  return out;
}

std::vector<float> clave(float velocity, double hz) {
  std::vector<float> out = frames(0.08);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = static_cast<float>(std::sin(2 * kPi * hz * t) * std::exp(-t / 0.018) * velocity);
  }
  return out;
}

std::vector<float> tambourine(float velocity, Rng& rng) {
  std::vector<float> out = frames(0.25);
  Svf band;
  band.set(9000, 0.55);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The jingles: a few rattles after the hit.
    const double rattle = 0.6 + 0.4 * std::sin(2 * kPi * 38 * t);
    out[i] = static_cast<float>(band.band(rng.noise()) * 2.2 * std::exp(-t / 0.06) * rattle * std::min(1.0, t / 0.002) * velocity);
  }
  return out;
}

std::vector<float> woodblock(float velocity, double hz) {
  std::vector<float> out = frames(0.1);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(2 * kPi * hz * 2.7 * t);
    out[i] = static_cast<float>(x * std::exp(-t / 0.025) * velocity * 0.8);
  }
  return out;
}

std::vector<float> riser(double seconds, bool falling, Rng& rng) {
  std::vector<float> out = frames(seconds);
  Svf band;
  Svf bandR;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = std::clamp(t / seconds, 0.0, 1.0);
    const double along = falling ? 1 - x : x;
    // The centre moves by equal ratios from 300 to 9000 Hz, passing about 1643 Hz halfway, so the
    // climb sounds even in pitch.
    if ((i & 15) == 0) band.set(300 * std::pow(30.0, along), 0.55);
    const double level = falling ? std::pow(1 - x, 2) : x * x;
    out[i] = static_cast<float>(band.band(rng.noise()) * 1.5 * level);
  }
  return out;
}

void pingPong(Loop& loop, double seconds, double feedback, double toneHz) {
  const long long n = loop.frames();
  // The delay in whole frames, at least one so the buffers are never empty.
  const long long d = std::max<long long>(1, static_cast<long long>(seconds * kRate));
  std::vector<float> bufL(static_cast<size_t>(d)), bufR(static_cast<size_t>(d));
  Svf toneL, toneR;
  toneL.set(toneHz, 0);
  toneR.set(toneHz, 0);
  const std::vector<float> dryL = loop.left, dryR = loop.right;
  // Not reset between the passes, so the delay runs on across the seam even when its length does
  // not divide the loop's.
  size_t at = 0;
  // Twice around: the second pass starts with the echoes of the first one's end.
  for (int pass = 0; pass < 2; ++pass) {
    for (long long i = 0; i < n; ++i) {
      const float el = bufL[at], er = bufR[at];
      // Left feeds right and right feeds left: the echoes bounce across the stereo field.
      bufL[at] = toneL.low(dryL[static_cast<size_t>(i)] * 0.7f + dryR[static_cast<size_t>(i)] * 0.3f + er * static_cast<float>(feedback));
      // The dry sound enters only the left buffer. With a delay of d frames and feedback 0.5, an
      // impulse is heard on the left at d, on the right at 2d at about half and on the left at 3d
      // at about a quarter, before the tone filters. Feedback must stay below 1 for the echoes to
      // die.
      bufR[at] = toneR.low(el * static_cast<float>(feedback));
      if (pass == 1) {
        loop.left[static_cast<size_t>(i)] = el;
        loop.right[static_cast<size_t>(i)] = er;
      }
      if (++at == bufL.size()) at = 0;
    }
  }
}

Loop reverb(const Loop& send, double size, double damping) {
  const long long n = send.frames();
  Loop wet(n);
  const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  const int allpasses[] = {556, 441, 341, 225};
  for (int channel = 0; channel < 2; ++channel) {
    const std::vector<float>& in = channel == 0 ? send.left : send.right;
    std::vector<float>& out = channel == 0 ? wet.left : wet.right;
    const int spread = channel == 0 ? 0 : 23;  // decorrelates the two sides
    std::vector<std::vector<float>> combBuf, apBuf;
    std::vector<float> combLow(8, 0.0f);
    for (int c : combs) combBuf.emplace_back(static_cast<size_t>(c + spread), 0.0f);
    for (int a : allpasses) apBuf.emplace_back(static_cast<size_t>(a + spread), 0.0f);
    // The sizes 8 and 4 here and in the loops below must match the two length tables.
    std::vector<size_t> combAt(8, 0), apAt(4, 0);
    // Size 0..1 gives a feedback of 0.7 to 0.98. It has to stay below 1, or the combs would grow
    // instead of fading.
    const float feedback = static_cast<float>(0.7 + 0.28 * size);
    const float damp = static_cast<float>(damping);
    for (int pass = 0; pass < 2; ++pass) {
      for (long long i = 0; i < n; ++i) {
        const float x = in[static_cast<size_t>(i)] * 0.015f;
        float y = 0;
        for (int c = 0; c < 8; ++c) {
          float& slot = combBuf[c][combAt[c]];
          const float o = slot;
          // A low-pass inside the feedback path: the highs lose more on every trip, so the tail
          // darkens as it fades.
          combLow[c] = o * (1 - damp) + combLow[c] * damp;
          slot = x + combLow[c] * feedback;
          y += o;
          if (++combAt[c] == combBuf[c].size()) combAt[c] = 0;
        }
        for (int a = 0; a < 4; ++a) {
          float& slot = apBuf[a][apAt[a]];
          const float o = slot;
          // The all-passes run in series, each smearing the previous one's output into denser
          // echoes. The old slot value must be read before it is overwritten, as both the new slot
          // and the output need it.
          slot = y + o * 0.5f;
          y = o - y;
          if (++apAt[a] == apBuf[a].size()) apAt[a] = 0;
        }
        // The first pass only fills the buffers, so the kept one already carries the tail from the
        // loop's end into its start.
        if (pass == 1) out[static_cast<size_t>(i)] = y;
      }
    }
  }
  return wet;
}

}  // namespace remixgen
