// Every committed remix, as the game reads it: it decodes, its beat is the catalogue's tempo and
// its first downbeat its first sample, it loops without a click, it is mastered like the others
// (also through a phone speaker), and no two of them sound alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/OggVorbis.h"
#include "engine/audio/SpectrumAnalyzer.h"
#include "engine/resources/Resources.h"
#include "game/progression/ContentData.h"
#include "tools/remixgen/Measure.h"

namespace {

struct Remix {
  std::string resource;
  float bpm = 0;
  engine::AudioClip clip;
};

// Decoded once for all the tests: sixteen remixes take a moment.
const std::vector<Remix>& remixes() {
  static const std::vector<Remix> all = [] {
    std::vector<Remix> out;
    const game::GameSettingData setting = game::loadGameSetting();
    const game::ConceptData concepts = game::loadConceptData();
    for (size_t i = 0; i < setting.remixes.size(); ++i) {
      Remix r;
      r.resource = setting.remixes[i];
      r.bpm = i < concepts.remixConcept.size() ? concepts.remixConcept[i].bpm : 0;
      auto bytes = engine::loadResourceBytes(r.resource);
      if (bytes) {
        auto decoded = engine::OggVorbis::decode(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), r.resource);
        if (decoded) r.clip = std::move(*decoded);
      }
      out.push_back(std::move(r));
    }
    return out;
  }();
  return all;
}

namespace measure = remixgen::measure;

measure::Stereo stereo(const Remix& r) { return {r.clip.samples, r.clip.sampleRate}; }

// Band 0 of the music player's defaults (the mean of bins 0-41 of a 2048-sample spectrum, x 50)
// every `hop` frames of channel 0, over the first `seconds`.
std::vector<double> bandZero(const engine::AudioClip& clip, int hop, double seconds) {
  engine::SpectrumAnalyzer analyzer(1024);
  std::vector<float> window(2048), bins(1024);
  std::vector<double> out;
  const long long end = std::min<long long>(clip.frameCount(), static_cast<long long>(seconds * clip.sampleRate));
  for (long long at = 0; at + 2048 <= end; at += hop) {
    for (int i = 0; i < 2048; ++i) window[i] = clip.samples[static_cast<size_t>((at + i) * clip.channels)];
    analyzer.analyze(window, bins);
    double sum = 0;
    for (int b = 0; b < 42; ++b) sum += bins[b];
    out.push_back(sum / 42 * 50);
  }
  return out;
}

double autocorrelation(const std::vector<double>& x, int lag) {
  double sum = 0;
  for (size_t i = static_cast<size_t>(lag); i < x.size(); ++i) sum += x[i] * x[i - lag];
  return sum / static_cast<double>(x.size() - lag);
}

// The lag in [lo, hi] where `x` repeats best, refined between samples.
double bestLag(const std::vector<double>& x, int lo, int hi) {
  int best = lo;
  for (int lag = lo; lag <= hi; ++lag) {
    if (autocorrelation(x, lag) > autocorrelation(x, best)) best = lag;
  }
  const double a = autocorrelation(x, best - 1), b = autocorrelation(x, best), c = autocorrelation(x, best + 1);
  const double denominator = a - 2 * b + c;
  return best + (denominator < 0 ? 0.5 * (a - c) / denominator : 0.0);
}

TEST(RemixesTest, EveryRemixDecodesAsStereoMusicOfWholeBarsAtItsOwnTempo) {
  ASSERT_EQ(remixes().size(), 16u);
  std::set<float> tempos;
  for (const Remix& r : remixes()) {
    ASSERT_FALSE(r.clip.samples.empty()) << r.resource << " does not decode";
    EXPECT_EQ(r.clip.sampleRate, 44100) << r.resource;
    EXPECT_EQ(r.clip.channels, 2) << r.resource;
    EXPECT_GE(r.clip.length(), 60.0) << r.resource;
    EXPECT_LE(r.clip.length(), 120.0) << r.resource;
    EXPECT_GE(r.bpm, 100) << r.resource;
    EXPECT_LE(r.bpm, 130) << r.resource;
    tempos.insert(r.bpm);
    const double barFrames = 4 * 60.0 / r.bpm * r.clip.sampleRate;
    const double bars = static_cast<double>(r.clip.frameCount()) / barFrames;
    EXPECT_NEAR(bars, std::round(bars), 2.0 / barFrames) << r.resource << " is not a whole number of bars";
  }
  EXPECT_EQ(tempos.size(), 16u) << "every remix has its own tempo";
}

TEST(RemixesTest, TheBeatSeenInBandZeroIsTheCataloguesTempo) {
  constexpr int kHop = 256;
  for (const Remix& r : remixes()) {
    if (r.clip.samples.empty()) continue;
    const std::vector<double> band = bandZero(r.clip, kHop, 40);
    // Onsets: how much band 0 rises from one step to the next.
    std::vector<double> onsets(band.size(), 0.0);
    for (size_t i = 1; i < band.size(); ++i) onsets[i] = std::max(0.0, band[i] - band[i - 1]);
    const double hopSeconds = static_cast<double>(kHop) / r.clip.sampleRate;
    // The strongest repetition between 92 and 142 beats a minute is the beat; four of them (a
    // bar) measure it finely.
    const double beat = bestLag(onsets, static_cast<int>(0.42 / hopSeconds), static_cast<int>(0.65 / hopSeconds));
    const double bar = bestLag(onsets, static_cast<int>(beat * 4) - 3, static_cast<int>(beat * 4) + 3) / 4;
    const double seen = 60.0 / (bar * hopSeconds);
    EXPECT_NEAR(seen, r.bpm, r.bpm * 0.02) << r.resource;
  }
}

TEST(RemixesTest, TheLoopSeamHasNoClick) {
  for (const Remix& r : remixes()) {
    if (r.clip.samples.empty()) continue;
    const engine::AudioClip& c = r.clip;
    const long long n = c.frameCount();
    for (int ch = 0; ch < 2; ++ch) {
      auto at = [&](long long f) { return c.samples[static_cast<size_t>(((f % n) + n) % n * 2 + ch)]; };
      // The second difference shows a jump as a spike: at the seam it must be no sharper than the
      // sound on either side of it (20 ms each way).
      auto curvature = [&](long long f) { return std::fabs(at(f + 1) - 2 * at(f) + at(f - 1)); };
      const float seam = std::max({curvature(-1), curvature(0), curvature(1)});
      float around = 0;
      for (long long f = 3; f < 882; ++f) around = std::max({around, curvature(f), curvature(-1 - f)});
      EXPECT_LE(seam, around) << r.resource << " channel " << ch << ": the seam clicks";
      // And the level carries on: the last and first 10 ms are alike in loudness.
      double before = 0, after = 0;
      for (long long f = 0; f < 441; ++f) {
        before += at(n - 1 - f) * at(n - 1 - f);
        after += at(f) * at(f);
      }
      EXPECT_LT(std::abs(10 * std::log10((after + 1e-9) / (before + 1e-9))), 6.0) << r.resource << " channel " << ch;
    }
  }
}

TEST(RemixesTest, TruePeaksStayUnderMinusOneAndLoudnessAgreesInFullAndThroughAPhoneSpeaker) {
  double quietest = 0, loudest = -100, quietestSmall = 0, loudestSmall = -100;
  for (const Remix& r : remixes()) {
    if (r.clip.samples.empty()) continue;
    const double peak = measure::truePeakDb(stereo(r));
    EXPECT_LE(peak, -1.0) << r.resource;
    EXPECT_GT(peak, -6.0) << r.resource << " is mastered too quietly";
    const double full = measure::integratedLoudness(stereo(r));
    const double small = measure::highPassedLoudness(stereo(r), 200);
    quietest = std::min(quietest == 0 ? full : quietest, full);
    loudest = std::max(loudest, full);
    quietestSmall = std::min(quietestSmall == 0 ? small : quietestSmall, small);
    loudestSmall = std::max(loudestSmall, small);
    EXPECT_LT(measure::lowEnergyShare(stereo(r), 200), 0.7) << r.resource << ": the low end swamps the chords";
  }
  EXPECT_LE(loudest - quietest, 1.0) << "integrated loudness, LUFS";
  EXPECT_LE(loudestSmall - quietestSmall, 2.0) << "loudness through a 200 Hz high-pass, LUFS";
}

TEST(RemixesTest, TheDownbeatsFallOnTheGridFromTheFirstSampleAndTheHighsStandWide) {
  for (const Remix& r : remixes()) {
    if (r.clip.samples.empty()) continue;
    EXPECT_NEAR(measure::onsetPhaseMs(stereo(r), r.bpm), 0.0, 2.0) << r.resource << ": the dancers would step out of time";
    EXPECT_LT(measure::correlationAbove(stereo(r), 300), 0.85) << r.resource << " is nearly mono";
  }
}

TEST(RemixesTest, NoTwoRemixesShareTheirSpectrumOrTheirRhythm) {
  std::vector<std::vector<double>> spectra, rhythms;
  std::vector<std::string> names;
  for (const Remix& r : remixes()) {
    if (r.clip.samples.empty()) continue;
    names.push_back(r.resource);
    spectra.push_back(measure::thirdOctaveSpectrum(stereo(r)));
    rhythms.push_back(measure::barRhythm(stereo(r), r.bpm));
  }
  for (size_t a = 0; a < spectra.size(); ++a) {
    for (size_t b = a + 1; b < spectra.size(); ++b) {
      const std::string pair = names[a] + " and " + names[b];
      EXPECT_GE(measure::spectralDistance(spectra[a], spectra[b]), 2.0) << pair << ": third-octave spectra, dB RMS";
      EXPECT_LT(measure::rhythmCorrelation(rhythms[a], rhythms[b]), 0.8) << pair << ": the bars' rhythm";
    }
  }
}

}  // namespace
