// The board scene played headless: turns, game over, new games, restarts and the record.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Components.h"
#include "game/base/LocalizationManager.h"
#include "game/board/LandTile.h"
#include "game/board/risingText.h"
#include "game/progression/GameSetting.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/base/RecordDate.h"
#include "game/progression/UserData.h"
#include "support/BoardSceneFixture.h"

namespace {

using engine::Key;
using game::GameStates;
using game::Movement;

// The helpers used below (startScene, stopScene, frames, setBoard, tapKey, settle) come from the
// base fixture. A test may stop and start the scene several times. What it stored through prefs()
// is read by the next start, which the restart and damaged record tests depend on.
class BoardSceneTest : public test::BoardSceneFixture {};

TEST_F(BoardSceneTest, FirstStartDealsTwoTilesOnANewRecord) {
  startScene();
  frames(2);
  EXPECT_EQ(board().gameState, GameStates::waitingForInput);
  EXPECT_EQ(tileCount(), 2);
  EXPECT_EQ(board().userData.day, 1);
  // A new record begins with 20 points, and the fallback tests further down expect the same figure
  // when a stored record cannot be used.
  EXPECT_EQ(board().userData.celebrity, 20);
  EXPECT_FALSE(board().gameOverPanel->activeSelf());
}

TEST_F(BoardSceneTest, ArrowMovesTheBoardSpawnsATileAndSavesOnTheDevice) {
  startScene();
  frames(2);
  setBoard({2, 0, 0, 2,  //
            0, 0, 0, 0,  //
            0, 0, 0, 0,  //
            0, 4, 0, 0});
  const int movesBefore = board().move;
  tapKey(Key::RightArrow);  // the board faces the camera: the right arrow sends tiles to x = 0
  EXPECT_EQ(board().gameState, GameStates::checkAnimation);
  settle();
  // The grid is indexed [x][row], while setBoard takes its values row by row. In row 0 the two 2s
  // meet at x = 0 and become 4; in row 3 the 4 slides from x = 1 to x = 0. Sliding scores nothing,
  // so the score is the merged 4 alone.
  EXPECT_EQ(board().grid[0][0], 4);
  EXPECT_EQ(board().grid[0][3], 4);
  EXPECT_EQ(board().score, 4);
  EXPECT_EQ(tileCount(), 3) << "two tiles after the move and one new tile";
  EXPECT_EQ(board().move, movesBefore + 1);

  // The record is read back from the stored text and not from memory, so a move that changed the
  // board without saving it fails here.
  auto stored = game::UserData::fromJson(prefs().getString("UserData"));
  ASSERT_TRUE(stored.isOk());
  EXPECT_TRUE(stored->IsValidate());
  EXPECT_TRUE(stored->hasGrid);
  EXPECT_EQ(stored->GetGrid(), board().grid);
  EXPECT_EQ(stored->move, board().move);
}

TEST_F(BoardSceneTest, MoveThatChangesNothingStillCountsAndSavesWithoutANewTile) {
  startScene();
  frames(2);
  // Both tiles already lie in the top row and differ in value, so an up move can neither slide nor
  // merge them.
  setBoard({2, 4, 0, 0,  //
            0, 0, 0, 0,  //
            0, 0, 0, 0,  //
            0, 0, 0, 0});
  // Removing the key first makes the later hasKey check prove that this very move wrote the
  // record, whatever was saved before it.
  prefs().deleteKey("UserData");
  tapKey(Key::UpArrow);
  settle();
  EXPECT_EQ(tileCount(), 2);
  EXPECT_EQ(board().move, 1);
  EXPECT_TRUE(prefs().hasKey("UserData"));
  EXPECT_EQ(board().gameState, GameStates::waitingForInput);
}

TEST_F(BoardSceneTest, LockedInputDiscardsMovesAndUnlocksATenthOfASecondLater) {
  startScene();
  frames(2);
  const game::Grid before = board().grid;
  // While the lock is on, taps are dropped and not queued: the state, the grid and the move
  // counter all stay as they were, and nothing plays out after the unlock.
  board().lockSlideInput(true);
  tapKey(Key::UpArrow);
  tapKey(Key::DownArrow);
  EXPECT_EQ(board().gameState, GameStates::waitingForInput);
  EXPECT_EQ(board().grid, before);
  EXPECT_EQ(board().move, 0);
  board().lockSlideInput(false);
  frames(5);  // 5/60 s: still locked
  EXPECT_TRUE(board().lockSlideInput());
  // Seven frames since the unlock are 7/60 s, about 0.117 s, which is past the tenth of a second.
  frames(2);
  EXPECT_FALSE(board().lockSlideInput());
}

// Swipes in a row through the real input path on the 1080 x 1920 default screen: the second
// press comes in the frame after the first swipe's release, while the tiles still glide, and is
// released once they have landed.
TEST_F(BoardSceneTest, QuickSwipesInARowEachCountFromTheirOwnPress) {
  struct Case {
    const char* what;
    engine::Vec2 secondPress, secondRelease;
    Movement expected;
  };
  // Left and right are mirrored because the board faces the camera: a release 200 pixels to the
  // left of its press (540 to 340) must give Movement::right. Screen y grows upwards, so 1300 to
  // 1000 is a swipe down.
  const Case cases[] = {
      {"left after up", {540, 1300}, {340, 1300}, Movement::right},
      {"right after up", {340, 1300}, {540, 1300}, Movement::left},
      {"down after up", {540, 1300}, {540, 1000}, Movement::down},
  };
  for (const Case& c : cases) {
    startScene();
    frames(2);
    // The tiles sit at x 1, row 1 and x 2, row 2, away from the top edge, so the first swipe up
    // really moves them and there is a glide for the second press to fall into.
    setBoard({0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0});
    input().queueMouseMove({540, 900});
    input().queueMouseButton(0, true);
    frames(1);
    input().queueMouseMove({540, 1200});
    input().queueMouseButton(0, false);
    frames(1);
    ASSERT_EQ(board().movement, Movement::up) << c.what;
    input().queueMouseMove(c.secondPress);
    input().queueMouseButton(0, true);
    frames(1);
    ASSERT_NE(board().gameState, GameStates::waitingForInput) << c.what << ": the press came during the glide";
    settle();
    // The numbers tell the two presses apart. Measured from the first press at (540, 900), the
    // releases would lie at (-200, +400), (0, +400) and (0, +100), all of them mostly upwards.
    // Only when measured from the second press do they give the expected directions.
    input().queueMouseMove(c.secondRelease);
    input().queueMouseButton(0, false);
    frames(1);
    EXPECT_EQ(board().movement, c.expected) << c.what;
    // Every case gets its own scene, so neither the board nor the recorded movement carries over
    // to the next.
    stopScene();
  }
}

TEST_F(BoardSceneTest, FullBoardWithoutMovesOpensGameOverAndTryAgainStartsTheNextDay) {
  startScene();
  frames(2);
  // No two neighbours are equal and no cell is free, so the up key moves nothing and the check
  // that follows finds no move left.
  setBoard({2, 4, 2, 4,  //
            4, 2, 4, 2,  //
            2, 4, 2, 4,  //
            4, 2, 4, 8});
  tapKey(Key::UpArrow);
  settle(20);
  frames(2);
  EXPECT_EQ(board().gameState, GameStates::over);
  EXPECT_TRUE(board().isPause);
  ASSERT_TRUE(board().gameOverPanel->activeSelf());
  // In the scene's language (Korean here); the English table keeps the texts as they were.
  EXPECT_EQ(board().gameOverTitle->text, "결과");
  EXPECT_EQ(board().gameOverComment->text, "내 점수");
  ASSERT_TRUE(game::LocalizationManager::instance);
  EXPECT_EQ(game::LocalizationManager::instance->GetLocalizedValue(game::DeviceLanguage::English, "Result_Title"), "Result");
  EXPECT_EQ(game::LocalizationManager::instance->GetLocalizedValue(game::DeviceLanguage::English, "Result_YourScore"), "Your Score");
  // Running out of moves still leaves the continue button on offer, unlike the finished game
  // tested below.
  EXPECT_TRUE(board().continueButton->object().activeSelf());

  ASSERT_TRUE(board().tryAgrainButton->press());
  // The press itself advances the day and drops the stored grid, before any frame runs; the panel
  // closes and the new tiles are dealt in the frames after it. Without dropping the grid, the
  // stuck board could be resumed.
  EXPECT_EQ(board().userData.day, 2);
  EXPECT_FALSE(board().userData.hasGrid);
  frames(2);
  EXPECT_FALSE(board().gameOverPanel->activeSelf());
  EXPECT_EQ(tileCount(), 2);
  EXPECT_EQ(board().score, 0);
}

TEST_F(BoardSceneTest, BackKeyContinuesAGameWithoutMovesOnceWhileHeld) {
  startScene();
  frames(2);
  setBoard({2, 4, 2, 4, 4, 2, 4, 2, 2, 4, 2, 4, 4, 2, 4, 8});
  // Calling the check directly reaches game over without playing a move first.
  board().CheckGrid();
  frames(3);
  ASSERT_TRUE(board().gameOverPanel->activeSelf());
  input().queueKey(Key::Escape, true);
  frames(1);
  EXPECT_FALSE(board().gameOverPanel->activeSelf());
  EXPECT_EQ(board().gameState, GameStates::waitingForInput);
  frames(3);  // still held: nothing more happens, though the board has no moves
  // The panel is reopened by hand while the key is still down. If the game acted on the key being
  // held and not on the press, it would close again in the next frame.
  board().gameOverPanel->setActive(true);
  frames(1);
  EXPECT_TRUE(board().gameOverPanel->activeSelf()) << "a held key acts once";
  input().queueKey(Key::Escape, false);
  frames(1);
  input().queueKey(Key::Escape, true);
  frames(1);
  EXPECT_FALSE(board().gameOverPanel->activeSelf());
}

TEST_F(BoardSceneTest, FinishedGameIgnoresTheBackKeyAndHidesContinue) {
  startScene();
  frames(2);
  // One tile on an otherwise empty board has plenty of moves, so it is the value 4194304 (2 to the
  // 22nd) that ends the game here. Such a game cannot be continued, by button or by back key.
  setBoard({4194304, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  board().CheckGrid();
  frames(3);
  ASSERT_TRUE(board().gameOverPanel->activeSelf());
  EXPECT_FALSE(board().continueButton->object().activeSelf());
  input().queueKey(Key::Escape, true);
  frames(2);
  EXPECT_TRUE(board().gameOverPanel->activeSelf());
}

TEST_F(BoardSceneTest, RestartResumesTheSavedBoardOnceThenNewGamesStartEmpty) {
  startScene();
  frames(2);
  // Moves in four directions build up a board, score and counter worth comparing. Each one is
  // settled first, so the next key meets a board that is waiting for input.
  for (Key k : {Key::UpArrow, Key::LeftArrow, Key::DownArrow, Key::RightArrow}) {
    tapKey(k);
    settle();
  }
  // These are copied before stopScene, because the board they come from belongs to the running
  // scene.
  const game::Grid saved = board().grid;
  const int savedScore = board().score;
  const int savedMove = board().move;
  stopScene();

  startScene();
  frames(1);
  EXPECT_EQ(board().grid, saved);
  EXPECT_EQ(board().score, savedScore);
  EXPECT_EQ(board().move, savedMove);
  // Clearing the flag is what keeps a later new game from resuming this board a second time.
  EXPECT_FALSE(board().userData.hasGrid) << "consumed by the first turn state";
}

TEST_F(BoardSceneTest, DamagedDeviceRecordIsKeptAsideAndTheGameStartsFresh) {
  startScene();
  // The text lacks its closing brace and holds a word where a number belongs. It is written
  // through the running scene and flushed, so that the next start is the one that reads it.
  prefs().setString("UserData", "{\"celebrity\": \"lots\"");
  prefs().save();
  stopScene();
  // The capture must exist before the scene starts, since the record is read and reported during
  // the start.
  engine::LogCapture log;
  startScene();
  frames(2);
  EXPECT_EQ(board().userData.celebrity, 20);
  EXPECT_EQ(log.count(engine::LogLevel::Error, "damaged"), 1);
  // The key carries the time it was set aside; the log line names it.
  bool kept = false;
  for (const auto& line : log.lines()) {
    const auto at = line.text.find("UserData.damaged-");
    if (at == std::string::npos) continue;
    // The key runs from the prefix up to the closing quote in the log line. If several lines
    // matched, the last one would decide the result.
    const std::string key = line.text.substr(at, line.text.find('"', at) - at);
    kept = prefs().getString(key) == "{\"celebrity\": \"lots\"";
  }
  EXPECT_TRUE(kept);
}

TEST_F(BoardSceneTest, DamagedDeviceRecordIsKeptAsideOnceOverSeveralStarts) {
  const std::string damaged = "{\"celebrity\": \"many\"";
  startScene();
  prefs().setString("UserData", damaged);
  prefs().save();
  stopScene();
  std::filesystem::path file;
  for (int start = 0; start < 3; ++start) {
    startScene();
    // A later start is a later second: each would get a key of its own.
    game::GlobalTimeServerManager::instance()->setOffsetMilliseconds((start + 1) * 5000);
    frames(2);
    EXPECT_EQ(board().userData.celebrity, 20);
    // The path is asked for while the scene still runs; the file itself is read after the last
    // stop.
    file = prefs().filePath();
    stopScene();
  }
  std::ifstream in(file);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The word occurs once in each copy of the text, so counting it in the raw file needs no key
  // names. A new copy at each of the three starts would give four; two means that later starts
  // recognised the one already kept.
  size_t copies = 0;
  for (size_t at = stored.find("many"); at != std::string::npos; at = stored.find("many", at + 1)) ++copies;
  EXPECT_EQ(copies, 2u) << "the record and one copy kept aside:\n" << stored;
}

TEST_F(BoardSceneTest, RecordWithAnUnknownDanceShowsDanceZeroAndKeepsItsChoice) {
  // One value lies below the range of dances and one above it, so both bounds are tested.
  for (int dance : {-1, 99}) {
    game::UserData record;
    record.currentDance = dance;
    // The checksum comes last, so it is taken over the record with the changed dance.
    record.makeChecksum();
    startScene();
    prefs().setString("UserData", record.toJson());
    prefs().save();
    stopScene();
    engine::LogCapture log;
    startScene();
    frames(2);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "dance " + std::to_string(dance)), 1) << dance;
    // The unknown number stays in the record and only the display falls back, so the choice is not
    // overwritten.
    EXPECT_EQ(board().userData.currentDance, dance);
    int tiles = 0;
    // This counts tile objects, which exist for empty cells too: 16 on any board, where
    // tileCount() gives 2 on a fresh one.
    for (const auto& column : board().tileGrid)
      for (const auto& tile : column) tiles += tile ? 1 : 0;
    EXPECT_EQ(tiles, 16) << dance;
    setBoard({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    auto* shown = board().tileGrid[0][0] ? board().tileGrid[0][0]->getComponent<game::LandTile>() : nullptr;
    ASSERT_NE(shown, nullptr) << dance;
    EXPECT_EQ(shown->value, 2) << "the tile objects show the board";
    stopScene();
  }
}

TEST_F(BoardSceneTest, EachCellDancesItsOwnVariationOnAllItsModels) {
  startScene();
  frames(2);
  std::set<int> variations;
  for (const auto& column : board().tileGrid) {
    for (const auto& tile : column) {
      ASSERT_TRUE(tile);
      std::set<int> ofTile;
      for (engine::Animator* a : tile->getComponentsInChildren<engine::Animator>(true)) ofTile.insert(a->getInteger("Dance"));
      ASSERT_EQ(ofTile.size(), 1u) << "every model of a cell dances the same variation";
      EXPECT_GE(*ofTile.begin(), 0);
      EXPECT_LT(*ofTile.begin(), 10);
      variations.insert(*ofTile.begin());
    }
  }
  // If the sixteen cells draw evenly and independently, the chance of three or fewer different
  // values is at most 120 x 0.3^16, about one in two million, so the test does not fail by bad
  // luck in practice.
  EXPECT_GE(variations.size(), 4u) << "sixteen cells drawing from ten variations do not all dance alike";
}

TEST_F(BoardSceneTest, RecordOfAnotherBoardSizeStartsAnEmptyFourByFourBoard) {
  startScene();
  game::UserData record;
  record.gridScale = 5;
  record.grid = game::UserData::NewGrid(5);
  // A single tile makes the outcomes differ: resuming this grid would show one tile, a fresh deal
  // shows two.
  record.grid[0].values[0] = 2;
  record.hasGrid = true;
  record.makeChecksum();
  prefs().setString("UserData", record.toJson());
  prefs().save();
  stopScene();
  startScene();
  frames(2);
  EXPECT_EQ(board().SIZE, 4);
  EXPECT_EQ(board().userData.gridScale, 4);
  EXPECT_EQ(tileCount(), 2) << "a fresh board, not the 5 x 5 one";
}

TEST_F(BoardSceneTest, MergeShowsOneRisingTextThatFadesIn101Frames) {
  startScene();
  frames(2);
  setBoard({2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  tapKey(Key::RightArrow);
  settle();
  auto texts = engine().world().findObjectsOfType<game::risingText>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->tm->text, "4");
  frames(1);
  EXPECT_GT(texts[0]->transform().position().y, 5.0f) << "it rises from the height of 5";
  // Drawing the same board again must not announce the merge twice; a merge flag left set would
  // add a second text here.
  board().showTheGrid();
  EXPECT_EQ(engine().world().findObjectsOfType<game::risingText>().size(), 1u) << "the flag was cleared";
  // Together with the frames already run, 110 is comfortably past the 101 the text lives for.
  frames(110);
  EXPECT_TRUE(engine().world().findObjectsOfType<game::risingText>().empty());
}

TEST_F(BoardSceneTest, TileLooksFollowValues) {
  startScene();
  frames(1);
  engine::Object& tile = *board().tileGrid[1][1];
  auto& landTile = *tile.getComponent<game::LandTile>();
  // Lists the children that have an enabled renderer, which is how the tests see which model a
  // tile shows. A correct tile gives one name, or none for the value 0.
  auto shown = [&] {
    std::vector<std::string> names;
    for (engine::Object* child : tile.transform().children()) {
      auto* r = child->getComponentInChildren<engine::SkinnedMeshRenderer>(true);
      if (r && r->enabled()) names.push_back(child->name());
    }
    return names;
  };
  landTile.setValue(4096);
  EXPECT_EQ(shown(), std::vector<std::string>{"metro-2"});
  EXPECT_EQ(landTile.power, 12);
  engine::Object* model = tile.transform().find("metro-2");
  const auto& setting = *game::GameSetting::instance;
  // The scales are indexed by power minus one: 4096 is 2 to the 12th, so it takes scales[11].
  EXPECT_EQ(model->transform().localScale().x, setting.scales[11]);
  EXPECT_EQ(model->getComponentInChildren<engine::SkinnedMeshRenderer>(true)->material.color, setting.colors[0]);
  // The scale of 9 is a marker. Setting the same value again must leave it alone; a full reapply
  // would put the scale from the settings back.
  model->transform().setLocalScale({9, 9, 9});
  landTile.setValue(4096);
  EXPECT_EQ(model->transform().localScale().x, 9) << "the same value is not applied again";
  landTile.setValue(0);
  EXPECT_TRUE(shown().empty());
}

TEST_F(BoardSceneTest, SaveWithoutCloudCopyReportsOnceTheDeviceCopyIsDurable) {
  startScene();
  frames(2);
  int calls = 0;
  bool result = false;
  board().SaveData(true, [&](bool ok) {
    ++calls;
    result = ok;
  });
  // No frame runs between the call and this check, so the callback has to be answered before
  // SaveData returns, and just once.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);
  auto stored = game::UserData::fromJson(prefs().getString("UserData"));
  ASSERT_TRUE(stored.isOk());
  EXPECT_FALSE(game::RecordDate::tryParse(stored->lastSaveDatetime) == std::nullopt);
}

}  // namespace
