/*
 * Plays small synthetic clips through a real Engine and compares the samples that come out with
 * values worked out by hand. Most checks call Mixer::render through mix(), which moves the
 * playheads, so successive calls in one test continue the same sound. The others let the engine's
 * frames drive the mixer, in game time or against a device whose frames the test pulls itself.
 * Streamed clips are made on the spot by encoding PCM to Ogg Vorbis, so comparisons with their
 * source need a wider tolerance.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/audio/AudioSource.h"
#include "engine/audio/OggVorbis.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AudioDevice.h"

namespace engine {
namespace {

// A mono clip at the mixer's rate whose samples count up, so the mix shows where it read.
AudioClipPtr ramp(int frames, float step) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = Mixer::kSampleRate;
  for (int i = 0; i < frames; ++i) clip->samples.push_back(step * static_cast<float>(i));
  return clip;
}

// Stereo: a 441 Hz sine on the left (100 samples a period), its negation on the right.
AudioClip stereoSine(int frames, float amplitude = 0.5f) {
  AudioClip clip;
  clip.name = "sine";
  clip.channels = 2;
  for (int i = 0; i < frames; ++i) {
    const float x = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * i / 100.0));
    clip.samples.push_back(x);
    clip.samples.push_back(-x);
  }
  return clip;
}

// Vorbis is lossy, so what this clip plays is close to `pcm` but not equal to it; the streaming
// test allows 0.02 of difference per sample.
AudioClipPtr streamed(const AudioClip& pcm) {
  auto bytes = OggVorbis::encode(pcm, 0.6f);
  EXPECT_TRUE(bytes.isOk()) << bytes.message();
  auto clip = OggVorbis::open(std::move(*bytes), pcm.name);
  EXPECT_TRUE(clip.isOk()) << clip.message();
  return std::make_shared<AudioClip>(std::move(*clip));
}

// A device that never runs a thread of its own: the test pulls its frames.
class ManualDevice : public AudioDevice {
 public:
  // Keeps the mixer's callback instead of starting a thread, which makes the moment each frame is
  // heard exact and repeatable.
  Status open(int rate, std::function<void(std::span<float>)> fill) override {
    sampleRate = rate;
    mFill = std::move(fill);
    return Status::ok();
  }
  // Drops the callback, so play() may be called only between open() and close().
  void close() override { mFill = nullptr; }
  bool realTime() const override { return true; }
  std::vector<float> play(int frames) {
    // The buffer starts at 99, far outside the mix's range, so a frame the callback leaves
    // unwritten cannot pass for silence.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    mFill(out);
    return out;
  }
  int sampleRate = 0;

 private:
  std::function<void(std::span<float>)> mFill;
};

// Googletest builds a new fixture for each test, so the mixer's frame counters start at zero and
// no source carries over from another test.
class MixerTest : public ::testing::Test {
 protected:
  // The source is handed back stopped; a test that wants to hear it must call play() itself.
  AudioSource& source(AudioClipPtr clip) {
    auto& s = engine.world().createObject("voice").addComponent<AudioSource>();
    s.clip = std::move(clip);
    return s;
  }
  // Returns the fixture's shared `out`, which the next call overwrites; copy it to keep several
  // mixes, as the streaming test does with `heard`.
  std::vector<float>& mix(int frames) {
    out.assign(static_cast<size_t>(frames) * 2, 0.0f);
    engine.mixer().render(out);
    return out;
  }
  Engine engine;
  std::vector<float> out;
};

TEST_F(MixerTest, MixesPlayingSourcesWithVolumeMuteAndPitch) {
  AudioSource& a = source(ramp(100, 0.01f));
  a.volume = 0.5f;
  a.play();
  AudioSource& b = source(ramp(100, 0.001f));
  b.pitch = 2;
  b.play();
  AudioSource& silent = source(ramp(100, 0.1f));
  silent.mute = true;
  silent.play();
  source(ramp(100, 0.1f));  // never played

  mix(10);
  for (int f = 0; f < 10; ++f) {
    // At pitch 2 the second ramp is read at clip frame 2f. For f = 3 the sum is 0.5 * 0.01 * 3 +
    // 0.001 * 6 = 0.021; if the muted source leaked in it would add 0.3.
    const float expected = 0.5f * 0.01f * f + 0.001f * (2 * f);
    EXPECT_NEAR(out[f * 2], expected, 1e-5) << f;
    EXPECT_FLOAT_EQ(out[f * 2], out[f * 2 + 1]) << "mono plays on both channels";
  }
  // The next mix carries on where the last one ended, and the playheads moved with it.
  mix(1);
  // Ten frames are already mixed, so this is frame 10: 0.05 from the first ramp plus 0.02 from the
  // second.
  EXPECT_NEAR(out[0], 0.5f * 0.01f * 10 + 0.001f * 20, 1e-5);
  EXPECT_NEAR(a.time(), 11.0 / Mixer::kSampleRate, 1e-9);
  EXPECT_NEAR(silent.time(), 11.0 / Mixer::kSampleRate, 1e-9) << "a muted source still moves on";
}

TEST_F(MixerTest, LoopingSourcesWrapAndOneShotsEnd) {
  AudioSource& looping = source(ramp(4, 0.25f));
  looping.loop = true;
  looping.play();
  mix(6);
  // Six frames from a clip of four: frames 4 and 5 read clip frames 0 and 1 again.
  const float expected[] = {0, 0.25f, 0.5f, 0.75f, 0, 0.25f};
  for (int f = 0; f < 6; ++f) EXPECT_NEAR(out[f * 2], expected[f], 1e-5) << f;

  // Without this the loop would go on sounding under the one-shot clip and spoil the checks for
  // silence.
  looping.stop();
  AudioSource& once = source(ramp(3, 0.25f));
  once.play();
  mix(5);
  EXPECT_NEAR(out[2 * 2], 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(out[3 * 2], 0) << "silence after the clip's end";
  EXPECT_FLOAT_EQ(out[4 * 2], 0);
  EXPECT_FALSE(once.isPlaying());
}

TEST_F(MixerTest, ManyLoudSourcesAreClippedNotWrapped) {
  for (int i = 0; i < 4; ++i) source(ramp(10, 0.2f)).play();
  mix(10);
  // At frame 9 each ramp stands at 1.8, so the four add up to 7.2 and the mix has to hold at 1.
  EXPECT_FLOAT_EQ(out[9 * 2], 1.0f);
}

TEST_F(MixerTest, WithoutADeviceEachFrameMixesItsGameTime) {
  // A step of 0 makes a silent clip: only its length matters here.
  AudioSource& s = source(ramp(Mixer::kSampleRate, 0));  // one second
  s.play();
  engine.runFrames(30);
  EXPECT_NEAR(s.time(), 0.5, 1e-9);
  // A frame of a sixtieth of a second is 44100 / 60 = 735 sound frames, so 30 of them make 22050,
  // half of the clip.
  EXPECT_EQ(engine.mixer().renderedFrames(), 30 * 735);
  EXPECT_EQ(engine.mixer().playedFrames(), engine.mixer().renderedFrames());
  engine.runFrames(30);
  EXPECT_FALSE(s.isPlaying()) << "a second of clip ends after a second of frames";
}

TEST_F(MixerTest, AStreamedClipPlaysLikeItsDecodedSoundAndLoopsWithoutASeam) {
  // 10000 frames are exactly 100 periods of the sine, so the wave runs on smoothly from the clip's
  // end to its start and a seam could come only from the decoding.
  const AudioClip pcm = stereoSine(10000);
  AudioClipPtr clip = streamed(pcm);
  ASSERT_TRUE(clip->streamed());
  EXPECT_EQ(clip->frameCount(), 10000);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_TRUE(clip->samples.empty()) << "nothing decoded up front";

  AudioSource& s = source(clip);
  s.loop = true;
  s.play();
  // Three passes through the loop, mixed in frame-sized pieces.
  std::vector<float> heard;
  // 41 * 735 = 30135 frames, which is three passes and 135 frames of a fourth. The first wrap, at
  // frame 10000, falls inside the block that covers 9555 to 10289, so it is crossed in the middle
  // of a mix.
  for (int i = 0; i < 41; ++i) {
    mix(735);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  for (size_t f = 0; f < heard.size() / 2; ++f) {
    const size_t at = f % 10000;
    ASSERT_NEAR(heard[f * 2], pcm.samples[at * 2], 0.02) << "left, frame " << f;
    ASSERT_NEAR(heard[f * 2 + 1], pcm.samples[at * 2 + 1], 0.02) << "right, frame " << f;
  }
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(MixerTest, AnUndecodableStreamPlaysSilenceAndIsReportedOnce) {
  AudioClipPtr good = streamed(stereoSine(5000));
  // The copied clip keeps the good one's frame count, so it still looks playable and the damage
  // shows only on decoding.
  auto broken = std::make_shared<AudioClip>(*good);
  // The compressed bytes are copied as well, because clips share them through a pointer and the
  // good clip must stay intact.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(*good->encoded);
  // Everything after the first page (the identification header) is noise.
  for (size_t i = 100; i < bytes->size(); ++i) (*bytes)[i] = static_cast<std::uint8_t>(i * 131);
  broken->encoded = bytes;
  broken->name = "remix99";

  LogCapture log;
  AudioSource& a = source(broken);
  a.loop = true;
  a.play();
  AudioSource& b = source(broken);
  b.loop = true;
  b.play();
  for (int i = 0; i < 10; ++i) {
    mix(735);
    for (float x : out) ASSERT_EQ(x, 0.0f);
  }
  // Two sources failing over ten mixes still give one message, since the report is kept by clip
  // name and not by source.
  EXPECT_EQ(log.count(LogLevel::Error, "remix99"), 1);
  EXPECT_TRUE(a.isPlaying()) << "the game goes on with the music silent";
}

TEST_F(MixerTest, ARealTimeDeviceHearsTheLeadAndTheSpectrumFollowsWhatWasHeard) {
  ManualDevice device;
  ASSERT_TRUE(engine.mixer().attach(device).isOk());
  EXPECT_EQ(device.sampleRate, Mixer::kSampleRate);
  // The ramp ends just under 1, so nothing is clipped and a sample's value tells which frame it
  // came from.
  AudioSource& s = source(ramp(100000, 1e-5f));
  s.play();
  std::vector<float> spectrum(512);
  s.getSpectrumData(spectrum);  // from here on the source keeps what it plays

  engine.runFrame();
  EXPECT_EQ(engine.mixer().renderedFrames(), Mixer::kLeadFrames) << "mixed ahead of the device";
  EXPECT_EQ(engine.mixer().playedFrames(), 0);
  s.getSpectrumData(spectrum);
  EXPECT_EQ(spectrum[0], 0.0f) << "nothing heard yet";

  const std::vector<float> heard = device.play(2048);
  EXPECT_NEAR(heard[0], 0.0f, 1e-6);
  // The device took 2048 of the 3072 frames waiting; the last of them is ramp frame 2047, and 1024
  // stay in the ring.
  EXPECT_NEAR(heard[2047 * 2], 2047e-5f, 1e-6);
  EXPECT_EQ(engine.mixer().playedFrames(), 2048);
  s.getSpectrumData(spectrum);
  EXPECT_GT(spectrum[0], 0.001f) << "the ramp it played shows at the lowest frequencies";

  engine.runFrame();
  // 1024 frames were still waiting, so 2048 new ones restore the lead and the total becomes 5120.
  EXPECT_EQ(engine.mixer().renderedFrames(), 2048 + Mixer::kLeadFrames) << "topped up to the lead";
  // A device faster than the game gets a short gap, never stale sound.
  const std::vector<float> drained = device.play(Mixer::kLeadFrames + 100);
  // Of the 3172 frames asked for, the first 3072 come from the ring and the last 100 are silence.
  EXPECT_EQ(drained.back(), 0.0f);
  EXPECT_NE(drained[(Mixer::kLeadFrames - 1) * 2], 0.0f);
  // The device is a local that dies before the fixture's engine, so the mixer has to let go of its
  // pointer first.
  engine.mixer().detach();
}

}  // namespace
}  // namespace engine
