/*
 * Runs the effect pool inside a real engine world and steps it frame by frame, so that the mixer
 * and the sweep in update() both take their turns. The tests read the player's two source lists
 * directly: their sizes show the pool growing and refilling, and the sources in them show which
 * mute, pitch and loop settings arrived.
 */
#include "game/audio/EffectPlayer.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace game {
namespace {

engine::AudioClipPtr clipOf(double seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  // The length in seconds becomes a sample count: 0.1 s at 44100 samples a second would be 4410
  // samples.
  clip->samples.assign(static_cast<size_t>(seconds * clip->sampleRate), 0.1f);
  return clip;
}

class EffectPlayerTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  EffectPlayer& player = engine.world().createObject("EffectPlayer").addComponent<EffectPlayer>();
};

TEST_F(EffectPlayerTest, PoolGrowsByOneForTheEleventhEffectAndAllComeBack) {
  const auto clip = clipOf(0.1);
  // The pool starts with ten sources, so the eleventh call finds the idle list empty and has to
  // add one.
  for (int i = 0; i < 11; ++i) player.Play(clip);
  EXPECT_EQ(player.playingAudioSource.size(), 11u);
  EXPECT_TRUE(player.idleAudioSource.empty());
  EXPECT_EQ(player.object().getComponents<engine::AudioSource>().size(), 11u);
  engine.runFrames(6);  // 0.1 s: the clips end in the mixer, the sweep comes a frame later
  EXPECT_TRUE(player.IsPlaying()) << "seen finished only at the next sweep";
  engine.runFrame();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.idleAudioSource.size(), 11u);
}

TEST_F(EffectPlayerTest, MuteReachesSourcesCreatedLater) {
  player.Mute(true);
  const auto clip = clipOf(1.0);
  // Two more effects than the starting pool holds, so the last two run on sources created after
  // Mute(true).
  for (int i = 0; i < 12; ++i) player.Play(clip);
  for (auto* s : player.playingAudioSource) EXPECT_TRUE(s->mute);
}

TEST_F(EffectPlayerTest, StopEndsLoopingEffectsAtTheNextSweep) {
  player.Play(clipOf(0.05), true);
  // Six frames make 0.1 s, so thirty make 0.5 s, ten times the length of the clip.
  engine.runFrames(30);
  EXPECT_TRUE(player.IsPlaying()) << "a looping effect never returns by itself";
  player.Stop();
  engine.runFrame();
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(EffectPlayerTest, RandomizedEffectKeepsItsPitchAndEmptyListsPlayNothing) {
  std::vector<engine::AudioClipPtr> none;
  player.PlayRandomizeSfx(&none);
  player.PlayRandomizeSfx(nullptr);
  EXPECT_FALSE(player.IsPlaying());
  // With a single clip the random index can only be 0, which leaves the pitch as the only thing
  // that varies.
  std::vector<engine::AudioClipPtr> clips{clipOf(0.2)};
  player.PlayRandomizeSfx(&clips);
  ASSERT_EQ(player.playingAudioSource.size(), 1u);
  const float pitch = player.playingAudioSource[0]->pitch;
  EXPECT_GE(pitch, 0.95f);
  EXPECT_LE(pitch, 1.05f);
  EXPECT_FALSE(player.playingAudioSource[0]->loop);
}

TEST_F(EffectPlayerTest, ToggleOffMutes) {
  auto& toggle = engine.world().createObject("SoundToggle").addComponent<engine::Toggle>();
  player.soundMuteToggle = toggle;
  toggle.setIsOn(false);
  player.toggleSound();
  EXPECT_TRUE(player.Mute());
  toggle.setIsOn(true);
  player.toggleSound();
  EXPECT_FALSE(player.Mute());
}

}  // namespace
}  // namespace game
