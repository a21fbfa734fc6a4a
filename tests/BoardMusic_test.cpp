// The board scene's music: the mounted remix plays from the start, the cell lights pulse with
// it, and the settings panel's sound switch silences and restores it.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/audio/BGMPlayer.h"
#include "game/audio/DanceTempo.h"
#include "game/audio/EffectPlayer.h"
#include "game/audio/SoundManager.h"
#include "game/board/GridSelection.h"
#include "game/board/LevelManager.h"
#include "game/board/ScoreManager.h"
#include "game/board/MetroGame.h"
#include "game/progression/ConceptDataManager.h"
#include "game/shops/LCDanceSet.h"
#include "game/progression/GameSetting.h"
#include "game/ui/Popup.h"
#include "tests/support/BoardSceneFixture.h"

namespace {

using game::BGMPlayer;

class BoardMusicTest : public test::BoardSceneFixture {
 protected:
  BGMPlayer& music() { return *BGMPlayer::instance; }
  game::GridSelection& grid() { return *board().items().gridSelection; }

  // Steps `count` frames and returns how far the cells' lights swing. Every cell shows the music's
  // second band as the LED wall shows its bands: against the band's own recent average.
  float cellLightSwing(int count) {
    grid().spectrumDisplay.reset();
    game::BandDisplay expected;
    float lowest = 1, highest = 0;
    for (int f = 0; f < count; ++f) {
      frames(1);
      const float lit = expected.update(music().visualScale, engine().time().deltaTime())[1];
      for (const game::GridSelectionItem* item : grid().items()) {
        EXPECT_FLOAT_EQ(item->image->color.a, lit) << "frame " << f;
        if (item->image->color.a != lit) return 0;
      }
      lowest = std::min(lowest, lit);
      highest = std::max(highest, lit);
    }
    return highest - lowest;
  }
};

TEST_F(BoardMusicTest, TheMountedRemixPlaysAndTheCellLightsFollowItsSecondBand) {
  startScene();
  frames(1);
  ASSERT_TRUE(BGMPlayer::instance);
  EXPECT_TRUE(music().IsPlaying());
  EXPECT_EQ(music().Clip(), game::GameSetting::instance->remixes[board().userData.currentRemix]);
  EXPECT_TRUE(music().onSpectrum) << "the grid's music mode is on from the start";
  EXPECT_FLOAT_EQ(music().Volume(), 1.0f);
  auto* sounds = engine().world().findObjectOfType<game::SoundManager>();
  ASSERT_TRUE(sounds);
  for (const engine::AudioSource* s : sounds->object().getComponents<engine::AudioSource>()) {
    EXPECT_FALSE(s->isPlaying()) << "the remix is the only music: the sound manager's start plays nothing";
  }

  const auto items = grid().items();
  ASSERT_EQ(items.size(), 16u);
  EXPECT_GT(cellLightSwing(240), 0.5f) << "the lights pulse with the music";

  // Once the music stops the bands fall to 0 and the pads go back to their own colour.
  music().Stop();
  frames(200);
  for (float level : music().visualScale) EXPECT_EQ(level, 0.0f);
  for (const game::GridSelectionItem* item : items) {
    EXPECT_FLOAT_EQ(item->light->material.color.r, item->lightBase.r);
  }
}

TEST_F(BoardMusicTest, TheSoundSwitchMutesAndRestoresMusicAndEffects) {
  game::MetropolisOptions options;
  options.startWithSoundMute = true;
  startScene(options);
  frames(1);
  EXPECT_TRUE(music().Mute()) << "muted from the start";
  // The start option mutes the music alone; the switch below acts on music and effects together.
  EXPECT_FALSE(game::EffectPlayer::instance->Mute());

  engine::Toggle& toggle = *game::Popup::instance->_sSoundMuteToggle;
  // The toggle's value means sound on, so false mutes. Turning it back to true also lifts the mute
  // the scene started with.
  toggle.setIsOn(false);
  EXPECT_TRUE(music().Mute());
  EXPECT_TRUE(game::EffectPlayer::instance->Mute());
  toggle.setIsOn(true);
  EXPECT_FALSE(music().Mute());
  EXPECT_FALSE(game::EffectPlayer::instance->Mute());
  EXPECT_TRUE(music().IsPlaying()) << "muting never stops the music";
}

TEST_F(BoardMusicTest, ThePlayersSoundChoiceOutlastsARestartAndTheSceneSetting) {
  startScene();
  frames(1);
  EXPECT_FALSE(music().Mute());
  game::Popup::instance->ShowSetting();
  frames(1);
  ASSERT_TRUE(game::Popup::instance->_sSoundMute->press()) << "the switch's button turns the sound off";
  EXPECT_TRUE(music().Mute());
  stopScene();

  startScene();
  frames(1);
  EXPECT_TRUE(music().Mute()) << "off stays off";
  EXPECT_TRUE(game::EffectPlayer::instance->Mute());
  EXPECT_FALSE(game::Popup::instance->_sSoundMuteToggle->isOn()) << "and the switch shows it";
  game::Popup::instance->_sSoundMuteToggle->setIsOn(true);
  stopScene();

  // Once chosen, on wins over a scene that starts muted.
  game::MetropolisOptions muted;
  muted.startWithSoundMute = true;
  startScene(muted);
  frames(1);
  EXPECT_FALSE(music().Mute());
  EXPECT_FALSE(game::EffectPlayer::instance->Mute());
  EXPECT_TRUE(game::Popup::instance->_sSoundMuteToggle->isOn());
}

TEST_F(BoardMusicTest, TheGridTakesTheMusicBackOnceTheRemixPageHides) {
  startScene();
  frames(30);
  board().danceSetButton->press();
  frames(2);
  auto& panel = *board().danceSet->getComponent<game::LCDanceSet>();
  panel._tabRemix->press();
  frames(30);
  EXPECT_FALSE(grid().listensToMusic(music())) << "the mounted card shows the music";
  panel.CloseDanceShop();
  frames(30);
  EXPECT_TRUE(music().onSpectrum);
  EXPECT_TRUE(grid().listensToMusic(music())) << "the hidden card let the music go";
  EXPECT_GT(cellLightSwing(240), 0.5f) << "the lights pulse again";

  setBoard({2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  board().items().changeBlockButton->press();
  frames(10);
  for (const game::GridSelectionItem* item : grid().items()) {
    EXPECT_EQ(item->image->color, item->nonColor) << "the selection view opens unpainted";
  }
}

TEST_F(BoardMusicTest, TheSelectionViewOpensUnpaintedAndTheLightsComeBackAfterIt) {
  startScene();
  frames(30);
  // A board where swaps are possible: the swap button opens the selection view.
  setBoard({2, 4, 0, 0,  //
            0, 0, 0, 0,  //
            0, 0, 0, 0,  //
            0, 0, 0, 0});
  board().items().changeBlockButton->press();
  ASSERT_TRUE(board().items().isSelectionMode);
  EXPECT_FALSE(music().onSpectrum) << "the selection view takes the grid off the music";
  frames(10);
  for (const game::GridSelectionItem* item : grid().items()) {
    EXPECT_EQ(item->image->color, item->nonColor) << "cells show unpicked, not the music's white";
    EXPECT_TRUE(item->image->enabled()) << "the buttons' images are over the board while picking";
  }

  board().items().changeBlockButton->press();  // the same button again leaves the view
  ASSERT_FALSE(board().items().isSelectionMode);
  frames(30);
  EXPECT_TRUE(music().onSpectrum) << "back in the normal view the lights follow the music again";
  EXPECT_TRUE(grid().listensToMusic(music()));
  for (const game::GridSelectionItem* item : grid().items()) {
    EXPECT_FLOAT_EQ(item->image->color.a, grid().spectrumDisplay.shown()[1]);
    EXPECT_FALSE(item->image->enabled()) << "outside the view the image shows as the cell's light only";
  }
}

// Where the dancers are within a bar, in beats, and where the music is.
double danceBeat(const engine::Animator& a) { return std::fmod(a.time / 0.5, 4.0); }
// Beats since the clip began, less the pickup, folded into a bar of four. The added 8 is two whole
// bars: it leaves the result alone but keeps the value from going negative during the pickup,
// where fmod would return a negative beat.
double musicBeat(double bpm) {
  return std::fmod(BGMPlayer::instance->audioSource->time() * bpm / 60 - game::DanceTempo::kPickupBeats + 8, 4.0);
}
// Measures around the bar, so the result lies between 0 and 2: beats 3.9 and 0.1 are 0.2 apart,
// not 3.8.
double beatDistance(double a, double b) { return std::abs(std::remainder(a - b, 4.0)); }

TEST_F(BoardMusicTest, TheDancersDanceToThePlayingRemixsTempoOnItsBeat) {
  startScene();
  frames(120);
  const auto& concepts = game::ConceptDataManager::instance->remixConcept;
  const auto& remixes = game::GameSetting::instance->remixes;
  auto* tempo = engine().world().findObjectOfType<game::DanceTempo>();
  ASSERT_TRUE(tempo);
  EXPECT_DOUBLE_EQ(tempo->bpm(), concepts[0].bpm);

  std::vector<engine::Animator*> dancers;
  for (auto* a : engine().world().findObjectsOfType<engine::Animator>()) {
    // The scene may hold animators that do not dance to the music, so the tag decides. The check
    // that follows keeps the loops from passing on an empty list.
    if (a->object().compareTag("Dancer")) dancers.push_back(a);
  }
  ASSERT_FALSE(dancers.empty());
  for (const engine::Animator* a : dancers) EXPECT_LT(beatDistance(danceBeat(*a), musicBeat(concepts[0].bpm)), 0.05);

  // A preview of another remix: within a few frames the dancers take its tempo and its beat.
  music().Play(remixes[3], true);
  frames(30);
  EXPECT_DOUBLE_EQ(tempo->bpm(), concepts[3].bpm);
  const double before = danceBeat(*dancers[0]);
  frames(60);
  // Both readings are folded into a bar, so their difference may be off by whole bars, which
  // beatDistance removes. At 150 bpm a second is 2.5 beats: from beat 3 to beat 1.5 gives -1.5,
  // four away from 2.5, so the distance is 0.
  EXPECT_LT(beatDistance(danceBeat(*dancers[0]) - before, concepts[3].bpm / 60), 0.05) << "a second of dance is bpm/60 beats";
  // Checked again a second later, so dancers that took the tempo but drift from the beat are
  // caught.
  for (const engine::Animator* a : dancers) EXPECT_LT(beatDistance(danceBeat(*a), musicBeat(concepts[3].bpm)), 0.05);
}


// The cells' images hold the music's white between selection views. Loud music lifts the band
// past 1, and a view that opened with them still painted covered the dancers in white: it opens
// unpainted however the music was let go, and no band paints more than an opaque image.
TEST_F(BoardMusicTest, LoudMusicNeverPaintsTheSelectionViewWhite) {
  startScene();
  frames(30);
  // Steady loud music shows as its average; a beat far above it paints the cells opaque, and no
  // more than that.
  grid().spectrumDisplay.reset();
  for (int i = 0; i < 30; ++i) grid().OnSpectrum({0.5f, 3.0f});
  for (const game::GridSelectionItem* item : grid().items()) EXPECT_NEAR(item->image->color.a, 0.45f, 0.01f);
  grid().OnSpectrum({0.5f, 30.0f});
  for (const game::GridSelectionItem* item : grid().items()) EXPECT_FLOAT_EQ(item->image->color.a, 1.0f);

  setBoard({2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const struct {
    const char* how;
    bool spectrumOn;
    bool gridListens;
  } lettings[] = {{"the grid on the music", true, true},
                  {"the music let go by a card in the same frame", false, false},
                  {"the analysis off with the grid's listener left", false, true}};
  for (const auto& l : lettings) {
    grid().OnSpectrum({0.5f, 3.0f});
    music().onSpectrum = l.spectrumOn;
    if (!l.gridListens) music().onUpdateSpectrum = nullptr;
    board().items().deleteBlockButton->press();
    ASSERT_TRUE(board().items().isSelectionMode) << l.how;
    frames(2);
    for (const game::GridSelectionItem* item : grid().items()) {
      EXPECT_EQ(item->image->color, item->nonColor) << l.how;
    }
    board().items().deleteBlockButton->press();  // leaves the view
    ASSERT_FALSE(board().items().isSelectionMode);
    frames(30);
  }
}

}  // namespace
