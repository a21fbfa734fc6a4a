// Saving with the cloud copy, against a scripted cloud database.
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/Log.h"
#include "game/services/StartupFindings.h"
#include "game/services/FireBaseHelper.h"
#include "support/BoardSceneFixture.h"

namespace {

// Records every write and completes it when the test says so.
class ScriptedDatabase : public game::CloudDatabase {
 public:
  // The task is the same object the caller waits on, so a test settles a write through it with
  // setResult or setError.
  struct Write {
    std::string path, json;
    std::shared_ptr<engine::Task<void>> task;
  };
  // Nothing is ever removed, so index n stays the n-th write issued, finished or not.
  std::deque<Write> writes;

  // Finishes at once with JSON null, whatever the path, so a read finds no stored record.
  std::shared_ptr<engine::Task<std::string>> getValue(const std::string&) override {
    auto t = engine::makeTask<std::string>();
    t->setResult("null");
    return t;
  }
  // The task is handed back unfinished: the write stays in flight for as many frames as the test
  // likes.
  std::shared_ptr<engine::Task<void>> setRawJsonValue(const std::string& path, const std::string& json) override {
    auto t = engine::makeTask<void>();
    writes.push_back({path, json, t});
    return t;
  }
  // Not recorded, and its task never finishes, so a save sent this way would not show up in
  // writes.
  std::shared_ptr<engine::Task<void>> updateChildren(const std::string&, const std::map<std::string, std::string>&) override {
    return engine::makeTask<void>();
  }
  std::shared_ptr<engine::Task<void>> removeValue(const std::string&) override { return engine::makeTask<void>(); }
};

class CloudSaveTest : public test::BoardSceneFixture {
 protected:
  // The findings are filled before the scene starts, and the scripted database goes in after it.
  // The stale record's dancePoint of 1 differs from every value the tests save, so a stale upload
  // can be told apart.
  void SetUp() override {
    game::UserData stale;
    stale.dancePoint = 1;
    stale.makeChecksum();
    findings->playData = stale;
    findings->userCode = "AB12CD34EF";
    startScene();
    database = std::make_shared<ScriptedDatabase>();
    game::FireBaseHelper::instance()->setDatabase(database);
    frames(2);
  }
  std::shared_ptr<ScriptedDatabase> database;
};

TEST_F(CloudSaveTest, WritesTheLiveRecordAndReportsTheWritesResult) {
  board().userData.dancePoint = 5000;  // progress made since the start-up loaded the cloud copy
  std::optional<bool> result;
  // No frame runs between this call and the size check, so the write must be issued inside
  // SaveData itself.
  board().SaveData(true, [&](bool ok) { result = ok; });
  ASSERT_EQ(database->writes.size(), 1u);
  EXPECT_EQ(database->writes[0].path, "Dummy-PlayData/AB12CD34EF");
  auto sent = game::UserData::fromJson(database->writes[0].json);
  ASSERT_TRUE(sent.isOk());
  EXPECT_EQ(sent->dancePoint, 5000) << "the live record goes up, not the stale start-up copy";
  EXPECT_TRUE(sent->IsValidate());
  frames(3);
  EXPECT_FALSE(result.has_value()) << "the write is still on its way";
  database->writes[0].task->setResult();
  frames(1);
  EXPECT_EQ(result, std::optional<bool>(true)) << "told in the first frame after the write finished";
}

TEST_F(CloudSaveTest, SavesWaitingBehindAWriteAreEachToldInTheFrameTheirWriteEnds) {
  std::vector<int> told;
  board().SaveData(true, [&](bool) { told.push_back(1); });
  board().SaveData(true, [&](bool) { told.push_back(2); });
  // While write 0 is in flight, saves 2 and 3 wait together. They share write 1, which makes two
  // writes for three saves, and are told in the order they were asked.
  board().SaveData(true, [&](bool) { told.push_back(3); });  // joins 2's pending write
  ASSERT_EQ(database->writes.size(), 1u);
  database->writes[0].task->setResult();
  frames(1);
  EXPECT_EQ(told, std::vector<int>{1});
  ASSERT_EQ(database->writes.size(), 2u) << "the newest record follows";
  database->writes[1].task->setResult();
  frames(1);
  EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
}

TEST_F(CloudSaveTest, FailedWriteReportsFalseAndLogsIt) {
  engine::LogCapture log;
  std::optional<bool> result;
  board().SaveData(true, [&](bool ok) { result = ok; });
  ASSERT_EQ(database->writes.size(), 1u);
  database->writes[0].task->setError("network is unreachable");
  frames(2);
  EXPECT_EQ(result, std::optional<bool>(false));
  EXPECT_EQ(log.count(engine::LogLevel::Error, "SetRawJsonValueAsync encountered an error: network is unreachable"), 1);
}

TEST_F(CloudSaveTest, NewGameAndAutosaveWriteTheCloudCopy) {
  board().tryAgain();
  EXPECT_EQ(database->writes.size(), 1u);
  database->writes[0].task->setResult();  // one write at a time: the autosave follows this one
  // At 60 frames a second, 60 * 180 is 10800 frames, and two more leave room for the autosave to
  // go out.
  frames(60 * 180 + 2);
  EXPECT_GE(database->writes.size(), 2u) << "the autosave after 180 seconds";
}

// Writes finish in any order on the network; the node must end with the newest record.
TEST_F(CloudSaveTest, OneWriteInFlightTheNewestSaveWaitsAndEachHearsItsWrite) {
  // An empty slot means not told yet, which is distinct from told false. The callbacks hold a
  // reference to this vector, so it must outlive them.
  std::vector<std::optional<bool>> results(4);
  auto save = [&](int dancePoint, int slot) {
    board().userData.dancePoint = dancePoint;
    board().SaveData(true, [&results, slot](bool ok) { results[slot] = ok; });
  };
  // Reads the result without checking it, so the write must exist and hold a parsable record; the
  // size assertions come first for that reason.
  auto pointsOf = [&](size_t write) { return game::UserData::fromJson(database->writes[write].json)->dancePoint; };
  save(100, 0);
  save(200, 1);
  save(300, 2);
  frames(3);
  ASSERT_EQ(database->writes.size(), 1u) << "a second write meanwhile could land before the first";
  EXPECT_EQ(pointsOf(0), 100);

  database->writes[0].task->setResult();
  frames(2);
  EXPECT_EQ(results[0], std::optional<bool>(true));
  EXPECT_FALSE(results[1].has_value()) << "its save is carried by the next write, not the first";
  ASSERT_EQ(database->writes.size(), 2u);
  EXPECT_EQ(pointsOf(1), 300) << "the newest pending save replaced the older one";
  // Saved while write 1 (300) is in flight, so 400 waits. The error then reaches slots 1 and 2,
  // both carried by write 1, but doesn't drop the waiting save: it goes out as write 2 and slot 3
  // hears only that result.
  save(400, 3);
  database->writes[1].task->setError("connection reset");
  frames(2);
  EXPECT_EQ(results[1], std::optional<bool>(false));
  EXPECT_EQ(results[2], std::optional<bool>(false));
  ASSERT_EQ(database->writes.size(), 3u);
  EXPECT_EQ(pointsOf(2), 400);
  database->writes[2].task->setResult();
  frames(2);
  EXPECT_EQ(results[3], std::optional<bool>(true));
  // With nothing left waiting, the end of the last write starts no other.
  EXPECT_EQ(database->writes.size(), 3u);
}

}  // namespace
