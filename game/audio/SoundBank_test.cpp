/*
 * Checks the sound files against the code that generates them, and the bank against missing,
 * damaged and good files. The first test reads the real assets; the fixture tests point the asset
 * lookup at an empty temporary folder, write the files they need there, and count the captured
 * error lines to see that each failure is reported once.
 */
#include "game/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/audio/OggVorbis.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/prefs/TempFolder_test.h"
#include "engine/resources/AssetsOverride_test.h"
#include "engine/resources/Resources.h"
#include "game/audio/EffectSynth.h"
#include "game/progression/ContentData.h"

namespace game {
namespace {

// Root mean square level: 0 for pure silence, and also 0 for a clip without samples, where the
// division would have no divisor.
float rms(const engine::AudioClip& clip) {
  double sum = 0;
  for (float s : clip.samples) sum += static_cast<double>(s) * s;
  return clip.samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(clip.samples.size())));
}

// The committed files are what the generator makes today: the same samples, to 16-bit precision.
TEST(SoundBankTest, ShippedEffectFilesMatchTheirSynthesisers) {
  const GameSettingData names = defaultGameSetting();
  struct Case {
    std::string resource;
    engine::AudioClipPtr made;
  };
  for (const Case& c : {Case{names.moveTile, synthesizeWhoosh()}, Case{names.levelUP, synthesizeChime()},
                        Case{names.buttonTouch, synthesizeClick()}}) {
    auto file = engine::WavFile::read(engine::resolveResource(c.resource));
    // These two assertions stop the test before it reads a file that failed to load or runs past
    // the end of the shorter sample list.
    ASSERT_TRUE(file.isOk()) << file.message();
    EXPECT_EQ(file->sampleRate, c.made->sampleRate) << c.resource;
    ASSERT_EQ(file->samples.size(), c.made->samples.size()) << c.resource;
    float worst = 0;
    for (size_t i = 0; i < file->samples.size(); ++i) worst = std::max(worst, std::fabs(file->samples[i] - c.made->samples[i]));
    // One 16-bit step is 1/32768, so the limit allows a difference of just under about two steps
    // for rounding.
    EXPECT_LT(worst, 1.0f / 16000) << c.resource << " is stale: run dt_soundgen";
    // Two silent clips would pass the comparison above, so loudness is checked separately.
    EXPECT_GT(rms(*file), 0.02f) << c.resource << " is silent";
  }
}

// Each test gets a bank of its own instead of SoundBank::shared(), so no clip or remembered
// failure carries over from another test.
class SoundBankFallbackTest : public ::testing::Test {
 protected:
  engine::testing_support::TempFolder folder;
  // Has to follow folder, because members are initialised in order and this one reads the folder's
  // path.
  engine::testing_support::AssetsOverride assets{folder.path().string()};
  engine::LogCapture log;
  SoundBank bank;
};

TEST_F(SoundBankFallbackTest, AMissingFileIsNamedOnceAndTheSynthesiserStandsIn) {
  int made = 0;
  const auto fallback = [&made] {
    ++made;
    return synthesizeClick();
  };
  const engine::AudioClipPtr first = bank.load("Sounds/buttonTouch.wav", fallback);
  const engine::AudioClipPtr second = bank.load("Sounds/buttonTouch.wav", fallback);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second) << "kept for the run";
  EXPECT_EQ(made, 1);
  // Counted before the load of "Sounds/none.wav" below, which fails as well and logs an error of
  // its own.
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_EQ(log.count(engine::LogLevel::Error, "Sounds/buttonTouch.wav"), 1);
  EXPECT_FALSE(bank.load("Sounds/none.wav", nullptr)) << "no synthesiser: no clip";
}

TEST_F(SoundBankFallbackTest, ADamagedFileIsNamedAndAGoodOneIsRead) {
  std::filesystem::create_directories(folder.path() / "Sounds");
  // The file exists and begins like a WAV, so the failure comes from decoding it and not from
  // finding it.
  std::ofstream(folder.path() / "Sounds" / "bad.wav") << "RIFF1234WAVEjunk";
  engine::AudioClip tone;
  tone.sampleRate = 8000;
  tone.samples = {0.5f, -0.5f, 0.25f};
  ASSERT_TRUE(engine::WavFile::write(tone, folder.path() / "Sounds" / "good.wav").isOk());

  // The name tells who made the clip: one read from the file would be called "bad", while the
  // chime calls itself "levelUP".
  EXPECT_EQ(bank.load("Sounds/bad.wav", [] { return synthesizeChime(); })->name, "levelUP");
  EXPECT_EQ(log.count(engine::LogLevel::Error, "Sounds/bad.wav"), 1);
  const engine::AudioClipPtr good = bank.load("Sounds/good.wav", nullptr);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->name, "good");
  EXPECT_EQ(good->samples.size(), 3u);
  // Still the single error from bad.wav, so reading good.wav logged nothing.
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

TEST_F(SoundBankFallbackTest, MusicStaysCompressedAndAnUnreadableRemixIsSilence) {
  std::filesystem::create_directories(folder.path() / "Music");
  engine::AudioClip tone;
  tone.channels = 2;
  // Each pass adds the same value twice, once per channel: 88200 samples make 44100 stereo frames,
  // the count expected below.
  for (int i = 0; i < 44100; ++i) tone.samples.insert(tone.samples.end(), 2, 0.3f * std::sin(i * 0.05f));
  auto encoded = engine::OggVorbis::encode(tone);
  ASSERT_TRUE(encoded.isOk()) << encoded.message();
  // Binary mode keeps the encoded bytes unchanged on platforms that translate line ends in text
  // files.
  std::ofstream(folder.path() / "Music" / "good.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(encoded->data()), static_cast<std::streamsize>(encoded->size()));
  std::ofstream(folder.path() / "Music" / "bad.ogg") << "OggS but nothing after it";

  const engine::AudioClipPtr good = bank.load("Music/good.ogg", [] { return silentClip("Music/good.ogg"); });
  ASSERT_TRUE(good);
  EXPECT_TRUE(good->streamed());
  EXPECT_TRUE(good->samples.empty()) << "decoded only while it plays";
  EXPECT_EQ(good->frameCount(), 44100);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);

  // One file is damaged and the other does not exist; both have to end in the same silent clip.
  for (const char* missing : {"Music/bad.ogg", "Music/none.ogg"}) {
    const engine::AudioClipPtr clip = bank.load(missing, [missing] { return silentClip(missing); });
    ASSERT_TRUE(clip) << missing;
    // An empty clip would also have a level of 0, so the length shows that this is real, timed
    // silence.
    EXPECT_GT(clip->length(), 0.5) << missing;
    EXPECT_EQ(rms(*clip), 0.0f) << missing << " plays as silence";
    EXPECT_EQ(log.count(engine::LogLevel::Error, missing), 1) << missing;
  }
}

}  // namespace
}  // namespace game
