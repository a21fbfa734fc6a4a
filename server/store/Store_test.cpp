// The stores underneath every function: group commit, failure isolation, and the database being
// locked or dropping its connections.
#include "server/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <thread>

#include "server/store/SqliteStore.h"
#include "server/testing/BackendTest.h"

namespace dtserver::testing {
namespace {

// Runs the same write checks against whichever engine the test parameter names: SetUp opens a
// store on a test database, each case writes rows to the meta table, then counts them back by key
// prefix. SqliteFlushes instead drives SqliteStore directly and watches its log file through a
// second, plain connection. Outages goes through the HTTP server while the database is locked or
// its connections are cut. Row counts are the evidence throughout, so keys carry prefixes that
// tell kept writes from refused ones.
class Stores : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string whyNot;
    // The skip returns from SetUp and the test body does not run, so an engine that can't be set
    // up here is reported as skipped, not failed.
    if (!db.create(GetParam(), whyNot)) GTEST_SKIP() << whyNot;
    StoreConfig sc;
    sc.url = db.url();
    // Fewer connections than the 16 writing threads below, so on PostgreSQL the writers have to
    // share them.
    sc.poolSize = 4;
    auto opened = openStore(sc);
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    store = std::move(opened.value());
  }

  // The prefix becomes a LIKE pattern, so it must hold no % or _. The result starts at -1 so that
  // a failed read can't pass for an empty table.
  int64_t count(const std::string& prefix) {
    int64_t n = -1;
    EXPECT_TRUE(store->read([&](Tx& tx) -> Status {
                       auto r = tx.query("SELECT COUNT(*) FROM meta WHERE key LIKE $1", {P(prefix + "%")});
                       if (!r) return r.status();
                       n = cellInt((*r)[0][0]);
                       return Status::ok();
                     })
                    .isOk());
    return n;
  }

  // Declared before the store because members are destroyed in reverse: the store closes before
  // its database goes.
  TestDatabase db;
  std::unique_ptr<Store> store;
};

// Concurrent writes share commits; a write that fails rolls back its own rows only.
TEST_P(Stores, AFailingWriteAmongConcurrentOnesRollsBackAlone) {
  // 16 threads of 25 writes make 400. Those with i = 4, 9, 14, 19 and 24 are refused, 5 per
  // thread, which gives 80 failures and 320 rows kept.
  constexpr int kThreads = 16, kEach = 25;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const bool bad = (i % 5) == 4;
        Status st = store->write([&](Tx& tx) -> Status {
          std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
          auto r = tx.query("INSERT INTO meta (key, value) VALUES ($1, $2)", {P((bad ? "bad-" : "good-") + key), P("v")});
          if (!r) return r.status();
          // Refusing after the INSERT has succeeded leaves a row that only a rollback can remove.
          return bad ? badRequest("refused after writing") : Status::ok();
        });
        if (!st) ++failed;
        EXPECT_EQ(st.isOk(), !bad);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed.load(), kThreads * kEach / 5);
  EXPECT_EQ(count("good-"), kThreads * kEach * 4 / 5);
  EXPECT_EQ(count("bad-"), 0);
}

TEST_P(Stores, AnExceptionInsideAWriteFailsThatWriteOnly) {
  Status st = store->write([](Tx& tx) -> Status {
    (void)tx.query("INSERT INTO meta (key, value) VALUES ('thrown', 'x')");
    throw std::runtime_error("boom");
  });
  EXPECT_EQ(st.code(), Code::Internal);
  EXPECT_EQ(count("thrown"), 0);
  // A second write shows that the exception left no broken transaction behind to spoil later ones.
  EXPECT_TRUE(store->write([](Tx& tx) -> Status {
                     auto r = tx.query("INSERT INTO meta (key, value) VALUES ('after', 'x')");
                     return r ? Status::ok() : r.status();
                   })
                  .isOk());
  EXPECT_EQ(count("after"), 1);
}

// Writes whose callers do not wait, among ones that do: each hears its own end exactly once, what
// it wrote is there once it has heard so, and a refused one leaves nothing.
TEST_P(Stores, WritesThatDoNotWaitHearTheirOwnEndOnceAndTheirRowsAreThere) {
  constexpr int kLater = 200;
  // Guards heard, ended and refused, since the callbacks run on whichever thread finished the
  // write.
  std::mutex mutex;
  std::condition_variable allHeard;
  std::vector<int> heard(kLater, 0);
  int ended = 0, refused = 0;
  // The waiting writes get their own thread so that they overlap with the loop below.
  std::thread waiting([&] {
    for (int i = 0; i < 50; ++i)
      EXPECT_TRUE(store->write([&](Tx& tx) -> Status {
                         auto r = tx.query("INSERT INTO meta (key, value) VALUES ($1, 'v')", {P("wait-" + std::to_string(i))});
                         return r ? Status::ok() : r.status();
                       })
                      .isOk());
  });
  for (int i = 0; i < kLater; ++i) {
    const bool bad = i % 10 == 9;
    // The store keeps the function after this call returns, so i and bad are captured by value;
    // the loop's own variables will have moved on.
    store->writeThen(
        [i, bad](Tx& tx) -> Status {
          auto r = tx.query("INSERT INTO meta (key, value) VALUES ($1, 'v')", {P("later-" + std::to_string(i))});
          if (!r) return r.status();
          return bad ? badRequest("refused after writing") : Status::ok();
        },
        [&, i, bad](Status st) {
          EXPECT_EQ(st.isOk(), !bad) << st.message();
          std::lock_guard lock(mutex);
          ++heard[i];
          if (!st) ++refused;
          // Notifying with the mutex held keeps the test from waking and destroying the condition
          // variable while it is still in use.
          if (++ended == kLater) allHeard.notify_all();
        });
  }
  waiting.join();
  {
    std::unique_lock lock(mutex);
    // The predicate covers callbacks that all ended before the wait began, and the time limit
    // turns a lost callback into a failure instead of a hang.
    ASSERT_TRUE(allHeard.wait_for(lock, std::chrono::seconds(30), [&] { return ended == kLater; }));
  }
  // The total alone could hide one callback heard twice and another never; this needs exactly one
  // for each write.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 1), kLater);
  EXPECT_EQ(refused, kLater / 10);
  EXPECT_EQ(count("later-"), kLater - kLater / 10);
  EXPECT_EQ(count("wait-"), 50);
}

INSTANTIATE_TEST_SUITE_P(Backends, Stores, ::testing::Values(std::string("sqlite"), std::string("postgresql")),
                         backendName);

// The writer's commits are flushed by the store, many to one flush, before they are answered.
// Enough is written for the log to be copied back and begun again several times (its header is
// flushed where it starts over), and every answered write is there when the file is opened again
// from the default file system.
TEST(SqliteFlushes, AnsweredWritesAcrossRestartsOfTheLogAreAllThereAfterAReopen) {
  TestDatabase db;
  std::string whyNot;
  ASSERT_TRUE(db.create("sqlite", whyNot)) << whyNot;
  // Drops the 7 characters of "sqlite:", leaving the bare path.
  const std::string file = db.url().substr(7);
  constexpr int kRounds = 3, kThreads = 16, kEach = 60;
  const std::string value(2000, 'v');
  // The log's header counts its restarts (bytes 12-15, big-endian).
  auto restarts = [&] {
    std::ifstream in(file + "-wal", std::ios::binary);
    // Zeroed first, so a missing or short log file reads as count 0.
    unsigned char h[16] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    return (uint32_t{h[12]} << 24) | (uint32_t{h[13]} << 16) | (uint32_t{h[14]} << 8) | h[15];
  };
  sqlite3* plain = nullptr;
  // Returns the first column of the last row, or an empty string for NULL or a failed statement,
  // which then fails the comparisons below.
  auto single = [&](const char* sql) {
    std::string out;
    sqlite3_exec(
        plain, sql,
        [](void* o, int, char** v, char**) {
          *static_cast<std::string*>(o) = v[0] ? v[0] : "";
          return 0;
        },
        &out, nullptr);
    return out;
  };
  {
    auto opened = SqliteStore::open(file, 5000);
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    auto& store = *opened.value();
    ASSERT_EQ(sqlite3_open(file.c_str(), &plain), SQLITE_OK);
    const uint32_t first = restarts();
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::thread> threads;
      std::atomic<int> answered{0};
      for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
          for (int i = 0; i < kEach; ++i) {
            Status st = store.write([&](Tx& tx) -> Status {
              auto r = tx.query("INSERT INTO meta (key, value) VALUES ($1, $2)",
                                {P("w" + std::to_string(round) + "_" + std::to_string(t) + "_" + std::to_string(i)), P(value)});
              return r ? Status::ok() : r.status();
            });
            if (st) ++answered;
          }
        });
      for (auto& t : threads) t.join();
      ASSERT_EQ(answered.load(), kThreads * kEach);
      // Copied back in full, the log begins again at the next commit.
      single("PRAGMA wal_checkpoint(PASSIVE)");
    }
    // Three rounds leave two chances to begin again, but a passive checkpoint doesn't wait for
    // other connections and may copy only part, so just one is required.
    EXPECT_GE(restarts() - first, 1u) << "the log began again between the rounds";
    auto counter = [&](const std::string& name) {
      const std::string text = store.metricsText();
      // The newline and space around the name stop it matching inside a longer one, and the + 2
      // below skips both. A missing counter gives -1.
      const size_t at = text.find("\n" + name + " ");
      return at == std::string::npos ? -1 : std::stoll(text.substr(at + name.size() + 2));
    };
    EXPECT_GT(counter("dancetiles_sqlite_flushes_total"), 0);
    EXPECT_LE(counter("dancetiles_sqlite_flushes_total"), counter("dancetiles_sqlite_commits_total"));
  }
  // Checked once the block above has destroyed the store, through the connection that stayed open.
  EXPECT_EQ(single("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(single("SELECT COUNT(*) FROM meta WHERE key LIKE 'w%'"), std::to_string(kRounds * kThreads * kEach));
  sqlite3_close(plain);
}

class Outages : public BackendTest {
 protected:
  // Far below the 5000 ms default, so the write that meets the lock is refused quickly.
  void configure(ServerConfig& c) override { c.busyTimeoutMs = 50; }
};

// Another process holding the write lock makes writes answer 503; they work again once it lets go.
TEST_P(Outages, ALockedOrDroppedDatabaseAnswers503AndRecovers) {
  Player p = newPlayer(*http);
  std::string code = newUserCode(*http, p);
  const std::string node = "/db/PlayData/" + code;
  if (!backend.database().isPostgres()) {
    sqlite3* other = nullptr;
    const std::string file = backend.database().url().substr(7);
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would hold nothing until its first
    // write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto refused = http->Put(node.c_str(), p.headers(), R"({"celebrity":1})", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
    EXPECT_NE(getText(*http, "/metrics").find("dancetiles_database_errors_total 1"), std::string::npos);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
  } else {
    // Requires that connections really were cut; the next request must then succeed without the
    // client retrying.
    EXPECT_GT(backend.database().dropConnections(), 0);
  }
  auto ok = http->Put(node.c_str(), p.headers(), R"({"celebrity":2})", "application/json");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200) << ok->body;
  // Reading back 2 shows that the later write took effect, not the refused 1.
  EXPECT_EQ(getJson(node, p), nlohmann::json::parse(R"({"celebrity":2})"));
}

DT_INSTANTIATE_BACKENDS(Outages);

}  // namespace
}  // namespace dtserver::testing
