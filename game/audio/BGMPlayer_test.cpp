/*
 * Checks the band levels on hand-made spectra, then the player inside a running engine with
 * synthesised tones. The fixture puts one player in the world and the tests drive it with
 * runFrames; levels fall by elapsed time, so the expected numbers rest on 60 frames a second.
 * Tests that need a catalogue or a record create those objects themselves.
 */
#include "game/audio/BGMPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "game/board/MetroGame.h"
#include "game/progression/GameSetting.h"

namespace game {
namespace {

// A full-scale sine of `hz` for `seconds` at 44.1 kHz, mono.
engine::AudioClipPtr sine(double hz, double seconds = 1, float amplitude = 1) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "sine";
  const int n = static_cast<int>(seconds * clip->sampleRate);
  for (int i = 0; i < n; ++i) {
    clip->samples.push_back(amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / clip->sampleRate)));
  }
  return clip;
}

// The zero amplitude makes every sample 0, but the clip still has a length and plays, unlike a
// null clip.
engine::AudioClipPtr silence(double seconds = 1) { return sine(0, seconds, 0); }

TEST(SpectrumBands, FallAtTheSmoothSpeedJumpUpAtOnceAndStopAtTheCap) {
  const SpectrumBands bands;  // the player's defaults
  std::vector<float> spectrum(1024, 0.0f);
  std::vector<float> levels(12, 0.0f);

  // One loud frame: band 0's 42 bins at 0.1 each give 0.1 x 50 = 5 at once.
  std::fill(spectrum.begin(), spectrum.begin() + 42, 0.1f);
  updateSpectrumBands(bands, spectrum, levels, 1.0f / 60);
  EXPECT_FLOAT_EQ(levels[0], 5.0f);
  EXPECT_FLOAT_EQ(levels[1], 0.0f) << "bin 42 belongs to band 1";

  // Then silence: 10 per second down, never below 0.
  std::fill(spectrum.begin(), spectrum.end(), 0.0f);
  // A quarter of a second at 10 a second takes 2.5 off the 5; the next 0.2 seconds take 2 more and
  // leave 0.5.
  updateSpectrumBands(bands, spectrum, levels, 0.25f);
  EXPECT_NEAR(levels[0], 2.5f, 1e-5);
  updateSpectrumBands(bands, spectrum, levels, 0.2f);
  EXPECT_NEAR(levels[0], 0.5f, 1e-5);
  // The first of these steps would reach -1.5, but the empty bins' mean of 0 lifts the level back,
  // and the later steps repeat that.
  for (int i = 0; i < 3; ++i) updateSpectrumBands(bands, spectrum, levels, 0.2f);
  for (float l : levels) EXPECT_EQ(l, 0.0f) << "silence reads 0 and stays there";

  // A bin far beyond what the bands cover changes nothing; a huge one in band 11 is capped.
  spectrum[600] = 100;
  // 12 bands of 42 bins cover bins 0 to 503, so bin 600 belongs to none.
  updateSpectrumBands(bands, spectrum, levels, 1.0f / 60);
  for (float l : levels) EXPECT_EQ(l, 0.0f) << "bins 504 and up are ignored";
  // The last bin of band 11: 100 / 42 x 50 is about 119, well over the cap of 25.
  spectrum[503] = 100;
  updateSpectrumBands(bands, spectrum, levels, 1.0f / 60);
  EXPECT_FLOAT_EQ(levels[11], 25.0f);
  EXPECT_FLOAT_EQ(levels[10], 0.0f);
}

TEST(SpectrumBands, MoreBandsThanBinsOnlyFall) {
  SpectrumBands bands;
  bands.amnVisual = 12;
  std::vector<float> spectrum(8, 1.0f);  // 4 kept bins for 12 bands: no band has a bin
  std::vector<float> levels(12, 3.0f);
  // 4 bins over 12 bands is 0 in whole numbers, so the loud spectrum is never read and each level
  // loses 0.1 x 10 = 1.
  updateSpectrumBands(bands, spectrum, levels, 0.1f);
  for (float l : levels) EXPECT_FLOAT_EQ(l, 2.0f);
}

class BGMPlayerTest : public ::testing::Test {
 protected:
  // The instances are static and outlast the fixture; one left set would still be there when the
  // next test's player wakes, and awake does not replace an instance already set.
  void TearDown() override {
    BGMPlayer::instance = nullptr;
    GameSetting::instance = nullptr;
    MetroGame::instance = nullptr;
  }
  // The band a sine settles in after a few frames, and the levels of every band.
  std::vector<float> levelsFor(const engine::AudioClipPtr& clip) {
    player.Play(clip, true);
    player.onSpectrum = true;
    engine.runFrames(10);
    return player.visualScale;
  }
  engine::Engine engine;
  // The player has its source as soon as it is added, so tests can call Play before any frame has
  // run.
  BGMPlayer& player = engine.world().createObject("BGMPlayer").addComponent<BGMPlayer>();
};

TEST_F(BGMPlayerTest, ASineLiftsItsOwnBandAndTheWindowKeepsTheOthersDark) {
  // Band i covers bins 42 i to 42 i + 41 of 21.5 Hz each (2048 samples at 44.1 kHz).
  struct Case {
    double hz;
    int band;
  };
  // The bin is hz / 21.5 and the band is bin / 42: 5000 Hz lands in bin 232, band 5, and 10300 Hz
  // in bin 478, band 11.
  for (const Case c : {Case{440, 0}, Case{1400, 1}, Case{5000, 5}, Case{10300, 11}}) {
    const std::vector<float> levels = levelsFor(sine(c.hz, 1, 0.5f));
    for (int i = 0; i < 12; ++i) {
      if (i == c.band) {
        // About 0.5 in two or three bins, averaged over 42, times 50.
        EXPECT_GT(levels[i], 0.5f) << c.hz << " Hz";
        EXPECT_LT(levels[i], 3.0f) << c.hz << " Hz";
      } else if (std::abs(i - c.band) > 1) {
        // Direct neighbours go unchecked, since a tone spreads over a few bins and may cross a
        // band's edge.
        EXPECT_LT(levels[i], 0.01f) << c.hz << " Hz leaks into band " << i;
      }
    }
    player.Stop();
    // Two seconds of silence can take off 20, more than the 3 allowed above, so the next tone
    // starts from levels of 0.
    engine.runFrames(120);
  }
}

TEST_F(BGMPlayerTest, AnalysisRunsOnlyWhileSwitchedOnAndTellsTheOneListener) {
  int firstCalls = 0, secondCalls = 0;
  player.onUpdateSpectrum = [&](const std::vector<float>&) { ++firstCalls; };
  player.Play(sine(100), true);
  engine.runFrames(5);
  EXPECT_EQ(firstCalls, 0);
  for (float l : player.visualScale) EXPECT_EQ(l, 0.0f) << "nothing read while off";

  player.onSpectrum = true;
  engine.runFrames(3);
  EXPECT_EQ(firstCalls, 3);
  // 100 Hz lies between bins 4 and 5, well inside band 0.
  const float lifted = player.visualScale[0];
  EXPECT_GT(lifted, 1.0f);

  player.onUpdateSpectrum = [&](const std::vector<float>& levels) {
    ++secondCalls;
    EXPECT_EQ(&levels, &player.visualScale) << "the player's own array, every frame";
  };
  // The source is stopped as well, so when the analysis resumes there is no sound to lift the
  // level and only the fall shows.
  player.Stop();
  player.onSpectrum = false;
  // Half a second would take 5 off the level if it went on falling while switched off.
  engine.runFrames(30);
  EXPECT_EQ(player.visualScale[0], lifted) << "levels keep their values while off";
  player.onSpectrum = true;
  engine.runFrames(1);
  EXPECT_EQ(firstCalls, 3) << "a new listener replaces the old one";
  EXPECT_EQ(secondCalls, 1);
  // One frame costs 10 / 60, about 0.17; the 30 frames spent switched off are not made up.
  EXPECT_NEAR(player.visualScale[0], lifted - 10.0f / 60, 1e-4) << "and they resume falling from there";
}

TEST_F(BGMPlayerTest, PlayWithoutAClipStopsTheMusic) {
  player.Play(sine(220), true);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(player.audioSource->loop);
  player.Play(nullptr, true);
  EXPECT_FALSE(player.IsPlaying());
  engine.runFrames(3);
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(BGMPlayerTest, PlayMyRemixPlaysTheRecordsRemixOnceAndRemixZeroForAChoiceOutsideTheCatalogue) {
  auto& setting = engine.world().createObject("Content").addComponent<GameSetting>();
  setting.remixes = {sine(100), sine(200), sine(300)};
  auto& game = engine.world().createObject("MetroGame").addComponent<MetroGame>();
  game.object().setActive(false);  // only its record is needed, not its board

  struct Case {
    int currentRemix;
    int heard;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{-1, 0}, Case{1000, 0}}) {
    player.Play(nullptr, false);
    // PlayMyRemix skips a clip the source already holds. The last three cases all expect remix 0,
    // so without this clearing the second and third of them would stay silent.
    player.audioSource->clip = nullptr;
    game.userData.currentRemix = c.currentRemix;
    player.PlayMyRemix();
    EXPECT_EQ(player.Clip(), setting.remixes[c.heard]) << c.currentRemix;
    EXPECT_TRUE(player.IsPlaying()) << c.currentRemix;
    EXPECT_TRUE(player.audioSource->loop);
    EXPECT_EQ(game.userData.currentRemix, c.currentRemix) << "the record keeps its value";
  }

  // Already holding the mounted remix, stopped: it stays stopped.
  game.userData.currentRemix = 1;
  // The last case left remix 0 on the source, so this call does change the clip and starts remix
  // 1.
  player.PlayMyRemix();
  player.Stop();
  player.PlayMyRemix();
  EXPECT_FALSE(player.IsPlaying());
  // Holding it and playing: it does not restart.
  player.Play(setting.remixes[1], true);
  // Moves the position away from the start, so that a restart would show as a jump back.
  engine.runFrames(30);
  const double position = player.audioSource->time();
  player.PlayMyRemix();
  EXPECT_DOUBLE_EQ(player.audioSource->time(), position);
}

TEST_F(BGMPlayerTest, RandomizedPlayWithoutClipsDoesNothingAndWithClipsKeepsItsPitch) {
  player.PlayRandomizeSfx(true, nullptr);
  const std::vector<engine::AudioClipPtr> none;
  player.PlayRandomizeSfx(true, &none);
  EXPECT_FALSE(player.IsPlaying());
  // The list is checked before a pitch is drawn, so the two calls above left the pitch alone.
  EXPECT_FLOAT_EQ(player.audioSource->pitch, 1.0f);

  const std::vector<engine::AudioClipPtr> clips = {sine(100), sine(200)};
  player.PlayRandomizeSfx(false, &clips);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FALSE(player.audioSource->loop);
  const float pitch = player.audioSource->pitch;
  EXPECT_GE(pitch, 0.95f);
  EXPECT_LE(pitch, 1.05f);
  // Play sets the clip and the loop flag but not the pitch, so the random one is still in force.
  player.Play(clips[0], true);
  EXPECT_FLOAT_EQ(player.audioSource->pitch, pitch) << "the pitch stays for later plays";
}

TEST_F(BGMPlayerTest, TheSoundToggleMutesTheMusicWhenOff) {
  auto& toggle = engine.world().createObject("Toggle").addComponent<engine::Toggle>();
  player.soundMuteToggle = toggle;
  toggle.setIsOnWithoutNotify(false);
  // Called by hand after each change, because toggleSound copies the toggle's state only at the
  // moment it runs.
  player.toggleSound();
  EXPECT_TRUE(player.Mute());
  toggle.setIsOnWithoutNotify(true);
  player.toggleSound();
  EXPECT_FALSE(player.Mute());
}

TEST_F(BGMPlayerTest, SilenceReadsZeroInEveryBand) {
  // Each frame lowers the levels and the zero mean lifts them back to exactly 0, so the comparison
  // needs no tolerance.
  const std::vector<float> levels = levelsFor(silence());
  for (float l : levels) EXPECT_EQ(l, 0.0f);
}

}  // namespace
}  // namespace game
