/*
 * Checks the mixing arithmetic without opening a device. Sources play ramp clips, whose sample
 * values reveal the position that was read, and `mix` is called directly on the engine's mixer. No
 * engine frame runs in between, so only the voices' own positions advance.
 */
#include "engine/platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// A mono clip at the device's rate whose samples count up, so the mix shows where it read.
AudioClipPtr ramp(int frames, float step) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = SdlAudio::kSampleRate;
  for (int i = 0; i < frames; ++i) clip->samples.push_back(step * static_cast<float>(i));
  return clip;
}

class SdlAudioMixTest : public ::testing::Test {
 protected:
  // The source is silent until the test calls `play()`; the engine's world owns it.
  AudioSource& source(AudioClipPtr clip) {
    auto& s = engine.world().createObject("voice").addComponent<AudioSource>();
    s.clip = std::move(clip);
    return s;
  }
  Engine engine;
  SdlAudio audio;  // never opened: mixing needs no device
  std::vector<float> out;
};

TEST_F(SdlAudioMixTest, MixesPlayingSourcesWithVolumeMuteAndPitch) {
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

  audio.mix(engine.mixer(), 10, out);
  ASSERT_EQ(out.size(), 20u);
  for (int f = 0; f < 10; ++f) {
    // The first source reads sample f at half volume and the second, at pitch 2, reads sample 2f.
    // Frame 3 gives 0.015 + 0.006 = 0.021.
    const float expected = 0.5f * 0.01f * f + 0.001f * (2 * f);
    EXPECT_NEAR(out[f * 2], expected, 1e-5) << f;
    EXPECT_FLOAT_EQ(out[f * 2], out[f * 2 + 1]) << "mono plays on both channels";
  }
  // The next mix carries on where the last one ended.
  audio.mix(engine.mixer(), 1, out);
  // After ten frames the positions stand at 10 and 20, so the sum is 0.05 + 0.02 = 0.07.
  EXPECT_NEAR(out[0], 0.5f * 0.01f * 10 + 0.001f * 20, 1e-5);
}

TEST_F(SdlAudioMixTest, LoopingSourcesWrapAndOneShotsEnd) {
  AudioSource& looping = source(ramp(4, 0.25f));
  looping.loop = true;
  looping.play();
  // Six frames from a four-frame clip: position 4 wraps to 0, so the first two values repeat.
  audio.mix(engine.mixer(), 6, out);
  const float expected[] = {0, 0.25f, 0.5f, 0.75f, 0, 0.25f};
  for (int f = 0; f < 6; ++f) EXPECT_NEAR(out[f * 2], expected[f], 1e-5) << f;

  // Stopped so that only the one-shot is heard in the next mix.
  looping.stop();
  AudioSource& once = source(ramp(3, 0.25f));
  once.play();
  audio.mix(engine.mixer(), 5, out);
  // Index 2 is the clip's last sample, 2 * 0.25; the factor 2 in `out` skips over the right
  // channel.
  EXPECT_NEAR(out[2 * 2], 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(out[3 * 2], 0) << "silence after the clip's end";
  EXPECT_FLOAT_EQ(out[4 * 2], 0);
}

TEST_F(SdlAudioMixTest, ManyLoudSourcesAreClippedNotWrapped) {
  for (int i = 0; i < 4; ++i) source(ramp(10, 0.2f)).play();
  audio.mix(engine.mixer(), 10, out);
  // Each ramp ends at 1.8, so four of them sum to 7.2 before the limit applies.
  EXPECT_FLOAT_EQ(out[9 * 2], 1.0f);
}

}  // namespace
}  // namespace engine
