/*
 * Measures a stereo sound held as interleaved samples: its loudness, peak, tonal balance, stereo
 * width and rhythm. The loudness calls copy the channels out, filter them in place and end in one
 * gated average. The tonal calls share a windowed power spectrum, while the bar rhythm runs its
 * own shorter windows through the same transform. Two pairs work together: thirdOctaveSpectrum
 * feeds spectralDistance, and barRhythm feeds rhythmCorrelation. The one state kept between calls
 * is the transform's table of sines and cosines, held per thread.
 */
#include "tools/remixgen/Measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

namespace remixgen::measure {
namespace {

constexpr double kPi = std::numbers::pi;

// A second-order filter with its coefficients already divided by a0. z1 and z2 carry the past from
// sample to sample, so each channel needs its own instance, fed in time order from the first
// sample.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  double run(double x) {
    const double y = b0 * x + z1;
    // z1 must be updated before z2, because it needs the z2 left by the previous sample.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of the K-weighting at any sample rate: a high shelf of about +4 dB over 1.7 kHz
// (the head) and a high-pass at 38 Hz.
Biquad kShelf(int rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  // Prewarps the corner so that it stays at f0 whatever the rate. The resulting gain is exactly 1
  // at 0 Hz and vh, about 1.585, at half the sample rate.
  const double k = std::tan(kPi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  Biquad f;
  f.b0 = (vh + vb * k / q + k * k) / a0;
  f.b1 = 2 * (k * k - vh) / a0;
  f.b2 = (vh - vb * k / q + k * k) / a0;
  f.a1 = 2 * (k * k - 1) / a0;
  f.a2 = (1 - k / q + k * k) / a0;
  return f;
}

Biquad kHighPass(int rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / rate);
  const double a0 = 1 + k / q + k * k;
  Biquad f;
  // The numerator is not divided by a0, so the gain well above the corner is a0 rather than 1. At
  // 48 kHz that is about 1.005, or 0.04 dB; normalising it would shift every loudness reading by
  // that much. The double zero at 0 Hz removes a constant offset.
  f.b0 = 1, f.b1 = -2, f.b2 = 1;
  f.a1 = 2 * (k * k - 1) / a0;
  f.a2 = (1 - k / q + k * k) / a0;
  return f;
}

// A second-order Butterworth high-pass.
Biquad butterworthHighPass(int rate, double hz) {
  // hz has to lie below half the rate. Here alpha is sin(w) / (2Q), which for this Q becomes
  // sin(w) / sqrt(2).
  const double w = 2 * kPi * hz / rate, alpha = std::sin(w) / std::numbers::sqrt2;  // Q = 1/sqrt(2)
  const double c = std::cos(w), a0 = 1 + alpha;
  Biquad f;
  f.b0 = (1 + c) / 2 / a0;
  f.b1 = -(1 + c) / a0;
  f.b2 = (1 + c) / 2 / a0;
  f.a1 = -2 * c / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

std::vector<double> channel(Stereo s, int c) {
  std::vector<double> out(static_cast<size_t>(s.frames()));
  for (size_t i = 0; i < out.size(); ++i) out[i] = s.samples[2 * i + static_cast<size_t>(c)];
  return out;
}

// Takes its channels by value because the filters overwrite them; both must have the same length.
// The result is in LUFS. A sound shorter than four quarters has no block and comes out at the
// floor, about -200.7.
double gatedLoudness(std::vector<double> left, std::vector<double> right, int rate) {
  for (std::vector<double>* ch : {&left, &right}) {
    Biquad shelf = kShelf(rate), high = kHighPass(rate);
    for (double& x : *ch) x = high.run(shelf.run(x));
  }
  // Mean squares of 100 ms quarters; a block is four of them.
  const size_t quarter = static_cast<size_t>(rate / 10);
  std::vector<double> quarters;
  // A leftover shorter than a quarter is dropped. The two channels' powers are added, not
  // averaged, so the same signal in both reads 3 dB louder than in one.
  for (size_t at = 0; at + quarter <= left.size(); at += quarter) {
    double sum = 0;
    for (size_t i = at; i < at + quarter; ++i) sum += left[i] * left[i] + right[i] * right[i];
    quarters.push_back(sum / static_cast<double>(quarter));
  }
  std::vector<double> blocks;
  // Blocks start at every quarter, so neighbours share three of their four quarters.
  for (size_t q = 0; q + 4 <= quarters.size(); ++q) blocks.push_back((quarters[q] + quarters[q + 1] + quarters[q + 2] + quarters[q + 3]) / 4);
  auto lufs = [](double z) { return -0.691 + 10 * std::log10(std::max(z, 1e-20)); };
  // Averages power, not decibels, over the blocks louder than the gate; with none left it returns
  // 0, which lufs floors instead of taking the log of zero.
  auto meanAbove = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (double z : blocks) {
      if (lufs(z) > gate) sum += z, ++n;
    }
    return n ? sum / n : 0.0;
  };
  // Two passes: the blocks over -70 set a gate 10 below their own mean, and only blocks over that
  // gate count. With blocks at -20 and -40 the first mean is about -23 and the gate -33, so the
  // -40 block drops out and the result is -20.
  const double relativeGate = lufs(meanAbove(-70)) - 10;
  return lufs(meanAbove(std::max(-70.0, relativeGate)));
}

// An in-place radix-2 transform. The products are written out by hand: the library's complex
// product checks for infinities on every call, which the sanitized tests pay for dearly.
void fft(std::vector<std::complex<double>>& a) {
  // The length must be a power of two. The result is not scaled by n.
  const size_t n = a.size();
  // Puts the input in bit-reversed order, with j counting as i does but from the top bit down. For
  // n = 8, i = 1 meets j = 4 and they swap; the i < j test keeps i = 4, j = 1 from swapping them
  // back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // The tables fit one size at a time and are rebuilt when the size changes, so alternating
  // between sizes on one thread repeats the trigonometry.
  thread_local std::vector<double> cosines, sines;
  if (cosines.size() != n / 2) {
    cosines.resize(n / 2);
    sines.resize(n / 2);
    for (size_t k = 0; k < n / 2; ++k) {
      cosines[k] = std::cos(2 * kPi * static_cast<double>(k) / static_cast<double>(n));
      sines[k] = -std::sin(2 * kPi * static_cast<double>(k) / static_cast<double>(n));
    }
  }
  double* d = reinterpret_cast<double*>(a.data());  // re, im, re, im, ...
  for (size_t len = 2; len <= n; len <<= 1) {
    // The tables hold the angles of the full length; a shorter stage reads every stride-th entry.
    const size_t half = len / 2, stride = n / len;
    for (size_t i = 0; i < n; i += len) {
      for (size_t k = 0; k < half; ++k) {
        const double wr = cosines[k * stride], wi = sines[k * stride];
        double* u = d + 2 * (i + k);
        double* v = d + 2 * (i + k + half);
        const double vr = v[0] * wr - v[1] * wi, vi = v[0] * wi + v[1] * wr;
        // v is written first because both lines need the old u.
        v[0] = u[0] - vr;
        v[1] = u[1] - vi;
        u[0] += vr;
        u[1] += vi;
      }
    }
  }
}

// Mean power per bin of both channels over the whole sound (Hann windows of `size`, half
// overlapping).
std::vector<double> meanPowerSpectrum(Stereo s, size_t size) {
  // The Hann window's loss and the transform's length are left in the values, so spectra compare
  // only when made with the same size. The channels' powers add up; a sound shorter than one
  // window gives zeros.
  std::vector<double> power(size / 2 + 1, 0.0), window(size);
  for (size_t i = 0; i < size; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(size));
  std::vector<std::complex<double>> buffer(size);
  const size_t frames = static_cast<size_t>(s.frames());
  int count = 0;
  for (size_t at = 0; at + size <= frames; at += size / 2) {
    for (int c = 0; c < 2; ++c) {
      for (size_t i = 0; i < size; ++i) buffer[i] = s.samples[2 * (at + i) + static_cast<size_t>(c)] * window[i];
      fft(buffer);
      for (size_t k = 0; k < power.size(); ++k) power[k] += buffer[k].real() * buffer[k].real() + buffer[k].imag() * buffer[k].imag();
    }
    ++count;
  }
  for (double& p : power) p /= std::max(1, count);
  return power;
}

// Onset strength: how much louder the next `window` frames are than the last ones, per
// frequency-weighted energy (the first difference, so hats count beside kicks), every `hop`.
std::vector<double> riseStrength(Stereo s, int window, int hop) {
  const size_t n = static_cast<size_t>(s.frames());
  // Running sums let the energy of any stretch be read as one subtraction, whatever the window
  // length.
  std::vector<double> prefix(n + 1, 0.0);
  float lastL = 0, lastR = 0;
  for (size_t i = 0; i < n; ++i) {
    const double dl = s.samples[2 * i] - lastL, dr = s.samples[2 * i + 1] - lastR;
    lastL = s.samples[2 * i];
    lastR = s.samples[2 * i + 1];
    prefix[i + 1] = prefix[i] + dl * dl + dr * dr;
  }
  std::vector<double> out;
  const size_t w = static_cast<size_t>(window);
  for (size_t t = 0; t < n; t += static_cast<size_t>(hop)) {
    // Places without a full window on both sides still push a 0, so entry i always stands for
    // frame i * hop, which onsetPhaseMs relies on.
    if (t < w || t + w > n) {
      out.push_back(0);
      continue;
    }
    const double after = prefix[t + w] - prefix[t], before = prefix[t] - prefix[t - w];
    // A tenfold rise in energy gives 1, and falls give 0. The small constants make silence against
    // silence a ratio of 1, hence 0.
    out.push_back(std::max(0.0, std::log10((after + 1e-9) / (before + 1e-9))));
  }
  return out;
}

}  // namespace

double integratedLoudness(Stereo s) { return gatedLoudness(channel(s, 0), channel(s, 1), s.rate); }

// The high-pass comes before the gating, so the gate is set by what remains above hz and not by
// the bass that was removed.
double highPassedLoudness(Stereo s, double hz) {
  std::vector<double> l = channel(s, 0), r = channel(s, 1);
  for (std::vector<double>* ch : {&l, &r}) {
    Biquad f = butterworthHighPass(s.rate, hz);
    for (double& x : *ch) x = f.run(x);
  }
  return gatedLoudness(std::move(l), std::move(r), s.rate);
}

// Entry i is the largest magnitude, over both channels, at sample i and the three points between
// it and the next. right must be at least as long as left.
std::vector<float> truePeakEnvelope(const std::vector<float>& left, const std::vector<float>& right) {
  // Windowed-sinc interpolation at a quarter, a half and three quarters between samples.
  constexpr int kHalf = 12;
  double taps[3][2 * kHalf];
  for (int p = 1; p <= 3; ++p) {
    const double frac = p / 4.0;
    for (int k = -kHalf + 1; k <= kHalf; ++k) {
      // x is never zero, as frac is never whole, so the division below is fine. It stays within
      // 11.75 of zero, inside the window's reach of 12.
      const double x = frac - k;  // distance from sample i + k to the point i + frac
      const double sinc = std::sin(kPi * x) / (kPi * x);
      const double w = 0.42 + 0.5 * std::cos(kPi * x / kHalf) + 0.08 * std::cos(2 * kPi * x / kHalf);
      taps[p - 1][k + kHalf - 1] = sinc * w;
    }
  }
  const long long n = static_cast<long long>(left.size());
  std::vector<float> peak(left.size(), 0.0f);
  for (const std::vector<float>* ch : {&left, &right}) {
    const std::vector<float>& x = *ch;
    for (long long i = 0; i < n; ++i) {
      float m = std::fabs(x[static_cast<size_t>(i)]);
      // The samples around i; near the ends the loop carries round.
      const bool inside = i >= kHalf && i + kHalf < n;
      const float* around = inside ? x.data() + (i - kHalf + 1) : nullptr;
      float wrapped[2 * kHalf];
      if (!inside) {
        // The second remainder handles negative indices: with n = 100, i = 0 and k = -11 it reads
        // sample 89.
        for (int k = -kHalf + 1; k <= kHalf; ++k) wrapped[k + kHalf - 1] = x[static_cast<size_t>(((i + k) % n + n) % n)];
        around = wrapped;
      }
      for (int p = 0; p < 3; ++p) {
        double y = 0;
        for (int k = 0; k < 2 * kHalf; ++k) y += around[k] * taps[p][k];
        m = std::max(m, static_cast<float>(std::fabs(y)));
      }
      peak[static_cast<size_t>(i)] = std::max(peak[static_cast<size_t>(i)], m);
    }
  }
  return peak;
}

double truePeakDb(Stereo s) {
  std::vector<float> left(static_cast<size_t>(s.frames())), right(left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = s.samples[2 * i];
    right[i] = s.samples[2 * i + 1];
  }
  const std::vector<float> env = truePeakEnvelope(left, right);
  const float peak = env.empty() ? 0.0f : *std::max_element(env.begin(), env.end());
  // Decibels relative to a sample value of 1; silence or an empty sound gives -180.
  return 20 * std::log10(std::max(peak, 1e-9f));
}

std::vector<double> thirdOctaveSpectrum(Stereo s) {
  constexpr size_t kSize = 8192;
  const std::vector<double> power = meanPowerSpectrum(s, kSize);
  const double binHz = static_cast<double>(s.rate) / kSize;
  std::vector<double> bands;
  for (int b = -17; b <= 12; ++b) {  // 1 kHz * 2^(b/3): 20 Hz to 16 kHz
    const double centre = 1000 * std::pow(2.0, b / 3.0);
    const double lo = centre / std::pow(2.0, 1 / 6.0), hi = centre * std::pow(2.0, 1 / 6.0);
    double sum = 0;
    for (size_t k = 1; k < power.size(); ++k) {
      // Each bin shares its power with the bands it overlaps.
      const double a = (static_cast<double>(k) - 0.5) * binHz, z = (static_cast<double>(k) + 0.5) * binHz;
      // Low bands can be narrower than a bin. At 44.1 kHz a bin is 5.38 Hz wide and the lowest
      // band spans about 17.5 to 22.1 Hz, so it takes some 0.24 of bin 3 and 0.61 of bin 4.
      const double overlap = std::max(0.0, std::min(z, hi) - std::max(a, lo));
      sum += power[k] * overlap / binHz;
    }
    bands.push_back(10 * std::log10(sum + 1e-20));
  }
  return bands;
}

double spectralDistance(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = std::min(a.size(), b.size());
  if (n == 0) return 0;
  // Removing the mean difference makes a plain volume change cost nothing. Differences of 3, 3 and
  // 6 dB have mean 4 and give sqrt(6 / 3), about 1.41.
  double mean = 0;
  for (size_t i = 0; i < n; ++i) mean += a[i] - b[i];
  mean /= static_cast<double>(n);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += (a[i] - b[i] - mean) * (a[i] - b[i] - mean);
  return std::sqrt(sum / static_cast<double>(n));
}

double lowEnergyShare(Stereo s, double hz) {
  constexpr size_t kSize = 8192;
  const std::vector<double> power = meanPowerSpectrum(s, kSize);
  const double binHz = static_cast<double>(s.rate) / kSize;
  double low = 0, all = 0;
  // Bin 0 is left out of both sums so that a constant offset does not pass for bass. A bin counts
  // as low or not by its centre; silence gives 0.
  for (size_t k = 1; k < power.size(); ++k) {
    all += power[k];
    if (static_cast<double>(k) * binHz < hz) low += power[k];
  }
  return all > 0 ? low / all : 0;
}

double correlationAbove(Stereo s, double hz) {
  std::vector<double> l = channel(s, 0), r = channel(s, 1);
  for (std::vector<double>* ch : {&l, &r}) {
    // Two passes in a row double the slope to 24 dB per octave, keeping bass from leaking into the
    // result.
    Biquad a = butterworthHighPass(s.rate, hz), b = butterworthHighPass(s.rate, hz);
    for (double& x : *ch) x = b.run(a.run(x));
  }
  double lr = 0, ll = 0, rr = 0;
  for (size_t i = 0; i < l.size(); ++i) {
    lr += l[i] * r[i];
    ll += l[i] * l[i];
    rr += r[i] * r[i];
  }
  // Ranges from -1, opposite channels, to 1, identical ones. If either channel is silent it
  // reports 1.
  return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1;
}

// Returns three runs of `steps` values, one per range from low to high. The bar is four beats,
// counted from the first frame; at 120 bpm and 44.1 kHz it is 88200 frames.
std::vector<double> barRhythm(Stereo s, double bpm, int steps) {
  constexpr size_t kSize = 1024, kHop = 256;
  // Three ranges, each its own pattern: the kick and bass, the snares and chords, the hats.
  constexpr double kEdges[] = {0, 200, 2000, 22050};
  constexpr int kRanges = 3;
  std::vector<double> window(kSize);
  for (size_t i = 0; i < kSize; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / kSize);
  std::vector<std::complex<double>> buffer(kSize);
  std::vector<double> last(kSize / 2, 0.0);
  const size_t n = static_cast<size_t>(steps);
  std::vector<double> sum(n * kRanges, 0.0), count(n, 0.0);
  const double barFrames = 4 * 60.0 / bpm * s.rate;
  const double binHz = static_cast<double>(s.rate) / kSize;
  const size_t frames = static_cast<size_t>(s.frames());
  for (size_t at = 0; at + kSize <= frames; at += kHop) {
    for (size_t i = 0; i < kSize; ++i) buffer[i] = (s.samples[2 * (at + i)] + s.samples[2 * (at + i) + 1]) * window[i];
    fft(buffer);
    double flux[kRanges] = {0, 0, 0};
    for (size_t k = 1; k < kSize / 2; ++k) {
      // The logarithm compresses levels, so that a soft hit's rise is not dwarfed by a loud one's.
      // Only rises against the same bin one hop earlier add to the flux.
      const double level = std::log1p(1000 * std::hypot(buffer[k].real(), buffer[k].imag()));
      const double hz = static_cast<double>(k) * binHz;
      const int range = hz < kEdges[1] ? 0 : hz < kEdges[2] ? 1 : 2;
      flux[range] += std::max(0.0, level - last[k]);
      last[k] = level;
    }
    // The flux belongs to the middle of the window.
    const double position = std::fmod((static_cast<double>(at) + kSize / 2.0) / barFrames, 1.0);
    // With 16 steps in that bar, a window starting at frame 5376 has its middle at 5888 and lands
    // in step 1. The clamp guards against the product rounding up to `steps`.
    const size_t step = std::min(static_cast<size_t>(position * steps), n - 1);
    for (int r = 0; r < kRanges; ++r) sum[static_cast<size_t>(r) * n + step] += flux[r];
    count[step] += 1;
  }
  // Each range's pattern to zero mean and unit spread, so a loud range does not drown the others.
  for (int r = 0; r < kRanges; ++r) {
    double* v = sum.data() + static_cast<size_t>(r) * n;
    double mean = 0, spread = 0;
    // Divides by the number of windows, since steps need not receive equally many; a step with
    // none becomes 0.
    for (size_t i = 0; i < n; ++i) mean += v[i] = count[i] > 0 ? v[i] / count[i] : 0;
    mean /= static_cast<double>(n);
    for (size_t i = 0; i < n; ++i) spread += (v[i] - mean) * (v[i] - mean);
    spread = std::sqrt(spread / static_cast<double>(n));
    for (size_t i = 0; i < n; ++i) v[i] = spread > 0 ? (v[i] - mean) / spread : 0;
  }
  return sum;
}

// Both patterns should come from the same step count, or their ranges would not line up. Flat or
// empty input gives 0.
double rhythmCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = std::min(a.size(), b.size());
  const double ma = std::accumulate(a.begin(), a.begin() + static_cast<long>(n), 0.0) / static_cast<double>(n);
  const double mb = std::accumulate(b.begin(), b.begin() + static_cast<long>(n), 0.0) / static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Tells how far the onsets sit from the eighth-note grid that starts at frame 0: positive is late,
// negative early.
double onsetPhaseMs(Stereo s, double bpm) {
  constexpr int kHop = 8;
  const std::vector<double> rise = riseStrength(s, 64, kHop);
  // Folded by the eighth note: swing moves only the sixteenths between eighths.
  const double beatFrames = 30.0 / bpm * s.rate;
  // Fold the strength into half-millisecond bins of the beat and find where it gathers.
  const double binFrames = s.rate / 2000.0;
  const int bins = static_cast<int>(std::ceil(beatFrames / binFrames));
  std::vector<double> folded(static_cast<size_t>(bins), 0.0);
  for (size_t i = 0; i < rise.size(); ++i) {
    const double inBeat = std::fmod(static_cast<double>(i * kHop), beatFrames);
    // The last bin can be narrower than the rest; the clamp keeps a rounded-up index inside it.
    folded[static_cast<size_t>(std::min(bins - 1, static_cast<int>(inBeat / binFrames)))] += rise[i];
  }
  int best = 0;
  double bestSum = -1;
  for (int b = 0; b < bins; ++b) {
    double sum = 0;
    // The bins form a circle, so a cluster straddling the beat is summed whole. Silence leaves bin
    // 0 as the best and gives 0 ms.
    for (int d = -2; d <= 2; ++d) sum += folded[static_cast<size_t>((b + d + bins) % bins)];
    if (sum > bestSum) bestSum = sum, best = b;
  }
  double ms = best * binFrames / s.rate * 1000;
  const double beatMs = beatFrames / s.rate * 1000;
  // Reads the later half as early for the next eighth: at 120 bpm an eighth lasts 250 ms, so bin
  // 490, at 245 ms, becomes -5.
  if (ms > beatMs / 2) ms -= beatMs;
  return ms;
}

}  // namespace remixgen::measure
