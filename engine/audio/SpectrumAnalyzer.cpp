#include "engine/audio/SpectrumAnalyzer.h"

#include <kiss_fftr.h>

#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Four-term Blackman-Harris: side lobes below -92 dB, so a loud bass does not leak into the
// treble bands.
constexpr double kA0 = 0.35875, kA1 = 0.48829, kA2 = 0.14128, kA3 = 0.01168;

}  // namespace

struct SpectrumAnalyzer::Fft {
  kiss_fftr_cfg cfg = nullptr;
  std::vector<kiss_fft_cpx> out;
};

SpectrumAnalyzer::SpectrumAnalyzer(int bins) : mBins(bins), mFft(std::make_unique<Fft>()) {
  assert(bins > 0 && bins % 2 == 0 && "the spectrum needs an even, positive number of bins");
  const int n = windowSize();
  mWindow.resize(n);
  mInput.resize(n);
  for (int i = 0; i < n; ++i) {
    const double x = 2 * std::numbers::pi * i / (n - 1);
    mWindow[i] = static_cast<float>(kA0 - kA1 * std::cos(x) + kA2 * std::cos(2 * x) - kA3 * std::cos(3 * x));
  }
  mFft->cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
  mFft->out.resize(n / 2 + 1);
  // A sine of amplitude A under the window peaks at A * n * a0 / 2 in its bin.
  mScale = static_cast<float>(2.0 / (n * kA0));
}

SpectrumAnalyzer::~SpectrumAnalyzer() { kiss_fftr_free(mFft->cfg); }

void SpectrumAnalyzer::analyze(std::span<const float> samples, std::span<float> out) {
  assert(static_cast<int>(samples.size()) == windowSize() && "analyze takes exactly windowSize() samples");
  for (int i = 0; i < windowSize(); ++i) mInput[i] = samples[i] * mWindow[i];
  kiss_fftr(mFft->cfg, mInput.data(), mFft->out.data());
  const size_t count = std::min(out.size(), static_cast<size_t>(mBins));
  for (size_t i = 0; i < count; ++i) {
    const kiss_fft_cpx c = mFft->out[i];
    out[i] = std::sqrt(c.r * c.r + c.i * c.i) * mScale;
  }
}

}  // namespace engine
