/*
 * Checks the WAV reader and writer mostly on bytes held in memory. The wav helper assembles a
 * small file with an extra chunk ahead of the format chunk, and the tests vary its header fields,
 * sample bytes or length before decoding it. A round trip covers the encoder, a table covers the
 * sample formats, and another pairs damaged input with a fragment of the expected message. Only
 * the last test goes to the file system.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

// A WAV file of the given format holding `data` as its sample bytes.
std::vector<std::uint8_t> wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
  auto u32 = [&out](std::uint32_t v) {
    // Least significant byte first, as RIFF numbers are stored: 8000 is 0x1F40 and goes out as 40
    // 1F 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  tag("RIFF");
  u32(static_cast<std::uint32_t>(36 + data.size()));
  tag("WAVE");
  tag("LIST");  // a chunk the reader must step over, with an odd size and its pad byte
  u32(3);
  out.insert(out.end(), {'a', 'b', 'c', 0});
  tag("fmt ");
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  // Bytes per second, then bytes per frame of all channels: 8000 Hz mono at 16 bits gives 16000
  // and 2.
  u32(rate * channels * bits / 8);
  u16(static_cast<std::uint16_t>(channels * bits / 8));
  u16(bits);
  tag("data");
  u32(static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(WavFileTest, SixteenBitRoundTripKeepsRateChannelsAndSamples) {
  AudioClip clip;
  clip.sampleRate = 22050;
  clip.channels = 2;
  clip.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f, 2.0f, -3.0f};
  auto back = WavFile::decode(WavFile::encode(clip), "tone");
  // Stops the test here on failure, because the lines below read through the result.
  ASSERT_TRUE(back.isOk()) << back.message();
  EXPECT_EQ(back->name, "tone");
  EXPECT_EQ(back->sampleRate, 22050);
  EXPECT_EQ(back->channels, 2);
  ASSERT_EQ(back->samples.size(), clip.samples.size());
  const float expected[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f, 1.0f, -1.0f};  // out of range is clipped
  // The tolerance is just over one 16-bit step (1/32768), so rounding to the nearest or the
  // neighbouring step passes.
  for (size_t i = 0; i < clip.samples.size(); ++i) EXPECT_NEAR(back->samples[i], expected[i], 1.0f / 32000) << i;
}

TEST(WavFileTest, ReadsEightAndTwentyFourBitPcmAndFloat) {
  struct Case {
    std::uint16_t format, bits;
    std::vector<std::uint8_t> data;
    std::vector<float> samples;
  };
  float half = 0.5f;
  std::vector<std::uint8_t> floatBytes(4);
  std::memcpy(floatBytes.data(), &half, 4);
  // Eight-bit samples are unsigned around 128, so 255 reads as 127/128 and 0 as -1. The 24-bit
  // ones are signed with the low byte first: 00 00 40 is 0x400000, which over 2^23 gives 0.5, and
  // 00 00 C0 gives -0.5.
  const Case cases[] = {
      {1, 8, {128, 255, 0}, {0.0f, 127.0f / 128, -1.0f}},
      {1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, {0.5f, -0.5f}},
      {3, 32, floatBytes, {0.5f}},
  };
  for (const Case& c : cases) {
    auto clip = WavFile::decode(wav(c.format, 1, 8000, c.bits, c.data), "x");
    ASSERT_TRUE(clip.isOk()) << c.bits << ": " << clip.message();
    ASSERT_EQ(clip->samples.size(), c.samples.size()) << c.bits;
    for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(clip->samples[i], c.samples[i], 1e-6f) << c.bits;
  }
}

TEST(WavFileTest, DamagedFilesAreErrorsThatSayWhy) {
  // 60 bytes: 12 of RIFF header, 12 of LIST chunk, 24 of format chunk, 8 of data header and 4 of
  // samples. Cutting 12 from the end therefore removes the whole data chunk, and keeping 24 stops
  // just before the format chunk.
  const std::vector<std::uint8_t> good = wav(1, 1, 8000, 16, {1, 0, 2, 0});
  auto cut = [&good](size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
  std::vector<std::uint8_t> noWave = good;
  // Offset 8 is where the WAVE tag stands, after the RIFF tag and the size.
  std::memcpy(noWave.data() + 8, "AVI ", 4);
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string why;
  };
  const Case cases[] = {
      {"empty", {}, "no RIFF/WAVE header"},
      {"not wave", noWave, "no RIFF/WAVE header"},
      {"cut in the data", cut(good.size() - 1), "past the end"},
      {"no data chunk", cut(good.size() - 12), "no data chunk"},
      {"no format", cut(24), "no format chunk"},
      {"twelve bits", wav(1, 1, 8000, 12, {1, 2}), "unsupported sample format"},
      {"no channels", wav(1, 0, 8000, 16, {1, 2}), "channel count"},
      {"rate zero", wav(1, 1, 0, 16, {1, 2}), "sample rate"},
  };
  for (const Case& c : cases) {
    auto clip = WavFile::decode(c.bytes, "broken.wav");
    ASSERT_FALSE(clip.isOk()) << c.name;
    // The message has to carry both the name passed to decode and the reason, wherever they stand
    // in the text.
    EXPECT_NE(clip.message().find("broken.wav"), std::string::npos) << c.name << ": " << clip.message();
    EXPECT_NE(clip.message().find(c.why), std::string::npos) << c.name << ": " << clip.message();
  }
}

TEST(WavFileTest, ReadingAMissingFileNamesIt) {
  auto clip = WavFile::read("/nonexistent/folder/click.wav");
  ASSERT_FALSE(clip.isOk());
  EXPECT_NE(clip.message().find("/nonexistent/folder/click.wav"), std::string::npos);
}

}  // namespace
}  // namespace engine
