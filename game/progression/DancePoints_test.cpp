/*
 * Pins down the dance point rules, mostly with tables whose rows hold an input, the expected
 * result and a label that names the failing row. The plain functions are called directly with
 * numbers. The unlock and ownership tests share a fixture that builds a small catalogue, a record
 * and an engine world holding the English texts, then compare the notice returned and the flags
 * left in the record.
 */
#include "game/progression/DancePoints.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"
#include "game/base/LocalizationManager.h"

namespace game {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

TEST(DancePoints, ScoreIsWorthTwiceFrom4096On) {
  struct Case {
    // Doubling kMax / 2 + 1 (1073741824) gives one more than an int holds, so the gain must stop
    // at kMax instead of wrapping. A negative score earns 0.
    int score, gain;
  } cases[] = {{0, 0}, {1, 1}, {4095, 4095}, {4096, 8192}, {100000, 200000}, {-5, 0}, {kMax / 2 + 1, kMax}, {kMax, kMax}};
  for (const Case& c : cases) EXPECT_EQ(DancePointGain(c.score), c.gain) << c.score;
}

TEST(DancePoints, AdditionsStopAtTheLargestStoredValue) {
  struct Case {
    // Adding 10 to kMax - 10 lands exactly on the limit, while 11 is the first gain that would
    // overflow.
    int points, gain, sum;
  } cases[] = {{0, 0, 0}, {10, 5, 15}, {kMax - 10, 10, kMax}, {kMax - 10, 11, kMax}, {kMax, kMax, kMax}, {500, -3, 500}};
  for (const Case& c : cases) EXPECT_EQ(AddDancePoints(c.points, c.gain), c.sum) << c.points << " + " << c.gain;
}

TEST(DancePoints, CountUpRunsTheScoreIntoThePoints) {
  const std::string tag = "<color=#AA2200>x2</color>";
  struct Case {
    const char* what;
    int s;
    // Measured against the duration of 2 passed below, so 0.5 is a quarter of the way. There 10001
    // splits into 7500.75 and 2500.25; both are cut, and the counters together show 10,000, one
    // short of the score.
    float t;
    std::string tag, gameScore, dancePoint;
  } cases[] = {
      {"at the start everything is still score", 10000, 0, "", "10,000", "0"},
      {"a quarter in, cut to whole numbers", 10001, 0.5f, "", "7,500", "2,500"},
      {"the tag follows the points while counting", 8192, 1, tag, "4,096", "4,096" + tag},
      {"at the end the score is empty and the points full", 12345, 2, tag, "0", "12,345" + tag},
      {"past the end it stays there", 12345, 2.2f, "", "0", "12,345"},
      {"a zero score counts nothing", 0, 1, "", "0", "0"},
  };
  for (const Case& c : cases) {
    const CountUpTexts texts = countUpTexts(c.s, c.t, 2, c.tag);
    EXPECT_EQ(texts.gameScore, c.gameScore) << c.what;
    EXPECT_EQ(texts.dancePoint, c.dancePoint) << c.what;
  }
}

// A short catalogue with English texts: three dances, two stages, two remixes.
class UnlockTest : public ::testing::Test {
 protected:
  UnlockTest() {
    engine::World& world = mEngine.world();
    {
      engine::World::BuildScope scope(world);
      world.createObject("Texts").addComponent<LocalizationManager>().edtorLanguage = DeviceLanguage::English;
    }
    // Dances cost 0, 100 and 300 points, stages 50 and 400, remixes 0 and 200. The tests pick
    // their point totals around these thresholds, so moving one can change the expected results.
    catalogue.danceConcept = {{0, "", "", 0, ""}, {1, "", "", 100, ""}, {2, "", "", 300, ""}};
    catalogue.stageConcept.resize(2);
    catalogue.stageConcept[0].unlockPoint = 50;
    catalogue.stageConcept[1].unlockPoint = 400;
    catalogue.remixConcept = {{0, "", "", 0, ""}, {1, "", "", 200, ""}};
    record.myDances = {true, false, false};
    record.myStages = {false, false};
    record.myRemixes = {true, false};
  }
  engine::Engine mEngine;
  ConceptDataManager catalogue;
  UserData record;
};

TEST_F(UnlockTest, NoticeNamesTheFirstNewEntryOfEachKind) {
  struct Case {
    const char* what;
    int points;
    std::vector<bool> dances;
    std::string titles, description;
    int page;
  } cases[] = {
      {"nothing reached", 40, {true, false, false}, "", "", -1},
      {"a stage alone opens the stage page", 60, {true, false, false}, "Stage", "Rooftop Unlocked", 1},
      {"two dance thresholds name only the first", 350, {true, false, false}, "Dance, Stage, Music",
       "House Unlocked\nRooftop Unlocked\nCoffee Break Unlocked", 0},
      {"a stage and a remix without a dance", 250, {true, true, false}, "Stage, Music",
       "Rooftop Unlocked\nCoffee Break Unlocked", 1},
  };
  for (const Case& c : cases) {
    // findNewUnlocks sets flags in the record it is given, so each row works on its own copy;
    // otherwise an earlier row's unlocks would count as owned in the next.
    UserData r = record;
    r.myDances = c.dances;
    r.dancePoint = c.points;
    const UnlockNotice notice = findNewUnlocks(r, catalogue);
    EXPECT_EQ(notice.titles, c.titles) << c.what;
    EXPECT_EQ(notice.description, c.description) << c.what;
    EXPECT_EQ(notice.firstKind, c.page) << c.what;
  }
}

TEST_F(UnlockTest, OwnershipFollowsThePointsAlone) {
  record.dancePoint = 350;
  record.myStages = {true, true};  // set earlier, but 350 does not buy the second stage
  refreshOwnership(record, catalogue);
  EXPECT_EQ(record.myDances, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(record.myStages, (std::vector<bool>{true, false}));
  EXPECT_EQ(record.myRemixes, (std::vector<bool>{true, true}));
}

TEST_F(UnlockTest, FlagArraysMeetTheCatalogueOnTheCommonLength) {
  // A record from an older build with fewer dances, and one from a newer build with more stages.
  record.dancePoint = 120;
  // The array grows from one flag to three: 120 points reach the dance for 100 but not the one for
  // 300.
  record.myDances = {true};
  // The catalogue has two stages, so the flags at 2 and 3 have no threshold to be judged by and
  // must come back as they are.
  record.myStages = {false, false, true, false};
  refreshOwnership(record, catalogue);
  EXPECT_EQ(record.myDances, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(record.myStages, (std::vector<bool>{true, false, true, false}));

  // The search for new entries never reads past the catalogue either.
  UserData newer = record;
  newer.myRemixes = {true, true, false, false};
  newer.dancePoint = 10000;
  // The dance for 300 is still unowned after the refresh at 120 points, so 10000 points announce a
  // dance first.
  const UnlockNotice notice = findNewUnlocks(newer, catalogue);
  EXPECT_EQ(notice.firstKind, 0);
  EXPECT_EQ(newer.myRemixes, (std::vector<bool>{true, true, false, false}));
}

TEST(DancePoints, IndicesOutsideTheCatalogueShowEntryZero) {
  struct Case {
    // With 6 entries, 5 is the last valid index and 6 the first to fall back to 0. An empty
    // catalogue has no entry 0 to fall back to, hence -1.
    int index, size, shown;
  } cases[] = {{0, 6, 0}, {5, 6, 5}, {6, 6, 0}, {99, 6, 0}, {-1, 6, 0}, {3, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(playableIndex(c.index, c.size), c.shown) << c.index << " of " << c.size;
}

}  // namespace
}  // namespace game
