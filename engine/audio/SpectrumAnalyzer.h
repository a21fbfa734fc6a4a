// The magnitude spectrum of a block of samples: a four-term Blackman-Harris window and a real
// FFT of 2 x `bins` samples, set up once. Magnitudes are scaled so that a full-scale sine reads
// about 1 in its bin and silence reads 0. Analysing allocates nothing.
#pragma once

#include <memory>
#include <span>
#include <vector>

namespace engine {

class SpectrumAnalyzer {
 public:
  // `bins` magnitudes per analysis, from 2 x `bins` samples; `bins` must be even and positive.
  explicit SpectrumAnalyzer(int bins);
  ~SpectrumAnalyzer();
  SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
  SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

  int bins() const { return mBins; }
  int windowSize() const { return 2 * mBins; }

  // The magnitudes of `samples` (windowSize() of them, oldest first) into `out`, lowest
  // frequency first; `out` may be shorter than bins().
  void analyze(std::span<const float> samples, std::span<float> out);

 private:
  struct Fft;
  int mBins;
  std::vector<float> mWindow;
  std::vector<float> mInput;
  std::unique_ptr<Fft> mFft;
  float mScale;
};

}  // namespace engine
