// The LED wall's bars against the real remixes: every one of the twelve bands sweeps a good part
// of its bar with the music, though the analysis leaves bands 1 to 11 far below the kick's band.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/audio/SpectrumTool.h"
#include "game/progression/StageMotion.h"

namespace {

// The band levels of `seconds` of remix `remix`, one row of twelve per frame (60 a second).
std::vector<std::vector<float>> bandFrames(int remix, int seconds) {
  std::ostringstream out, err;
  EXPECT_EQ(game::runSpectrumCommand({"--remix", std::to_string(remix), "--seconds", std::to_string(seconds)}, out, err), 0)
      << err.str();
  std::vector<std::vector<float>> frames;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    float time = 0;
    if (!(fields >> time) || time >= static_cast<float>(seconds)) continue;  // the fall after the music stops
    std::vector<float> row;
    for (float v = 0; fields >> v;) row.push_back(v);
    if (row.size() == 12) frames.push_back(row);
  }
  return frames;
}

float percentile(std::vector<float> v, float p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<float>(v.size() - 1))];
}

TEST(LedWallBands, EveryBandSweepsItsBarWithTheMusic) {
  for (int remix : {0, 6, 13}) {
    const std::vector<std::vector<float>> frames = bandFrames(remix, 12);
    ASSERT_GT(frames.size(), 600u) << "remix " << remix;
    game::BandDisplay display;
    std::vector<std::vector<float>> shown(12);
    for (size_t f = 0; f < frames.size(); ++f) {
      const std::vector<float>& s = display.update(frames[f], 1.0f / 60);
      if (f < 120) continue;  // two seconds to learn each band's range
      for (size_t b = 0; b < 12; ++b) shown[b].push_back(s[b]);
    }
    for (size_t b = 0; b < 12; ++b) {
      const float low = percentile(shown[b], 0.1f), high = percentile(shown[b], 0.9f);
      EXPECT_GE(high - low, 0.35f) << "remix " << remix << " band " << b << ": its bar hardly moves (" << low << " to " << high
                                   << ")";
      EXPECT_GE(high, 0.6f) << "remix " << remix << " band " << b << " never stands tall";
    }
  }
}

TEST(LedWallBands, SilenceShowsNothingAndAStrongerMomentStandsTaller) {
  game::BandDisplay display;
  for (int i = 0; i < 60; ++i) EXPECT_EQ(display.update({0, 0.001f}, 1.0f / 60)[1], 0.0f) << "silence";
  // A steady level stands at the share its average is given; twice as loud a moment stands about
  // twice as tall, and three times as loud fills the bar.
  for (int i = 0; i < 600; ++i) display.update({0, 0.2f}, 1.0f / 60);
  EXPECT_NEAR(display.update({0, 0.2f}, 1.0f / 60)[1], 0.45f, 0.01f);
  EXPECT_NEAR(display.update({0, 0.4f}, 1.0f / 60)[1], 0.9f, 0.02f);
  EXPECT_FLOAT_EQ(display.update({0, 0.6f}, 1.0f / 60)[1], 1.0f);
}

}  // namespace
