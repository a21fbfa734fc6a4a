/*
 * Runs the score and level managers inside a started board scene and checks what the player would
 * see and hear: labels, progress bar and level sound, plus the stored best score. The fixture
 * starts the scene and finds both managers; the tests then call them directly and read the results
 * from their public widgets.
 */
#include <gtest/gtest.h>

#include "game/audio/EffectPlayer.h"
#include "game/board/LevelManager.h"
#include "game/board/ScoreManager.h"
#include "tests/support/BoardSceneFixture.h"

namespace {

class ScoreAndLevelTest : public test::BoardSceneFixture {
 protected:
  void SetUp() override {
    game::MetropolisOptions options;
    // The expected labels are English text such as "120 earned", so the language is fixed here.
    options.edtorLanguage = game::DeviceLanguage::English;
    startScene(options);
    frames(1);
    scores = engine().world().findObjectOfType<game::ScoreManager>();
    levels = engine().world().findObjectOfType<game::LevelManager>();
    // A fatal failure in SetUp keeps the test body from running, so the tests use both pointers
    // without checking them.
    ASSERT_TRUE(scores && levels);
  }
  game::ScoreManager* scores = nullptr;
  game::LevelManager* levels = nullptr;
};

TEST_F(ScoreAndLevelTest, BestScoreFollowsMergesButNotRestoredScores) {
  prefs().setInt("HiScore", 100);
  scores->setScore(120);
  EXPECT_EQ(prefs().getInt("HiScore"), 120);
  EXPECT_EQ(scores->bestPointsText->text, "0000120");
  EXPECT_EQ(scores->scoreText->text, "120 earned");
  // SetScore and setScore differ only in the case of one letter: this one shows 5000 but leaves
  // the best score at 120.
  scores->SetScore(5000);
  EXPECT_EQ(prefs().getInt("HiScore"), 120);
  EXPECT_EQ(scores->scoreText->text, "5,000 earned");
  scores->clearScore();
  EXPECT_EQ(scores->getScore(), 0);
  EXPECT_EQ(scores->bestPointsText->text, "0000120");
}

TEST_F(ScoreAndLevelTest, LevelFollowsTheHighestTile) {
  struct Case {
    int highest;
    const char* text;
    float bar;
    bool hit;
  };
  // The level is the exponent of the highest tile, so 1024 gives 10/11. Past 2048 the text goes on
  // to 12/11 while the bar stays at 1, and only then is "Hit" set.
  const Case cases[] = {{2, "1/11", 1.0f / 11, false},
                        {1024, "10/11", 10.0f / 11, false},
                        {2048, "11/11", 1.0f, false},
                        {4096, "12/11", 1.0f, true}};
  for (const Case& c : cases) {
    game::Grid g{};
    g[2][1] = c.highest;
    g[0][0] = 2;
    levels->calcLevel(g, 4);
    EXPECT_EQ(levels->hitRate->text, c.text);
    EXPECT_FLOAT_EQ(levels->slider->value(), c.bar);
    EXPECT_EQ(levels->slider->object().getComponent<engine::Animator>()->getBool("Hit"), c.hit);
    EXPECT_EQ(levels->slider->highlighted, c.hit) << "the bar is drawn glowing";
  }
}

TEST_F(ScoreAndLevelTest, LevelUpSoundsOnceAndNotOnTheWayDown) {
  game::EffectPlayer& effects = *game::EffectPlayer::instance;
  auto playing = [&] { return effects.playingAudioSource.size(); };
  frames(120);  // the first frames' sounds are over
  game::Grid g{};
  g[0][0] = 512;
  // Counted relative to the sources already listed, so the test does not depend on how many there
  // are.
  const size_t before = playing();
  levels->calcLevel(g, 4);
  EXPECT_EQ(playing(), before + 1);
  levels->calcLevel(g, 4);
  EXPECT_EQ(playing(), before + 1) << "the same board does not sound again";
  // 4 is level 2, down from level 9 for 512; the level must follow while the count stays put.
  g[0][0] = 4;
  levels->calcLevel(g, 4);
  EXPECT_EQ(levels->level, 2);
  EXPECT_EQ(playing(), before + 1) << "a lower level is silent";
}

}  // namespace
