// The real program killed with SIGKILL in the middle of writes: every write it acknowledged is
// there after a restart, and the database opens.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/testing/TestBackend.h"

extern char** environ;

namespace dtserver::testing {
namespace {

using nlohmann::json;

// One run of dancetiles-server as a child process.
class ServerProcess {
 public:
  // Spawns the server with its stdout on a pipe and blocks until the first line arrives: port 0
  // lets the kernel pick a free port, and that line is how the test learns it.
  bool start(const std::string& db, const std::string& logFile) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // args is complete before argv takes pointers into its strings; growing it afterwards could
    // move them and leave argv dangling.
    std::vector<std::string> args = {DT_SERVER_BINARY, "serve",         "--listen", "127.0.0.1:0", "--db",
                                      db,               "--device-limit", "1000000"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&mPid, DT_SERVER_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, fgets sees end of file if the child dies
    // before printing, instead of waiting forever.
    close(out[1]);
    if (rc != 0) {
      close(out[0]);
      return false;
    }
    // The program prints its address once it accepts connections.
    mOut = fdopen(out[0], "r");
    char line[256];
    if (!mOut || !fgets(line, sizeof line, mOut)) return false;
    std::string text(line);
    auto colon = text.rfind(':');
    if (text.find("listening on") == std::string::npos || colon == std::string::npos) return false;
    mPort = std::stoi(text.substr(colon + 1));
    return true;
  }

  // Reaping with waitpid ensures the process is gone before the next round opens the same
  // database. Resetting mPid makes the destructor's later call a no-op instead of a signal to a
  // reused pid.
  void kill9() {
    if (mPid <= 0) return;
    ::kill(mPid, SIGKILL);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
  }

  ~ServerProcess() {
    kill9();
    if (mOut) fclose(mOut);
  }

  int port() const { return mPort; }

 private:
  pid_t mPid = -1;
  FILE* mOut = nullptr;
  int mPort = 0;
};

class Crash : public ::testing::TestWithParam<std::string> {};

TEST_P(Crash, KillNineDuringWritesLosesNoAcknowledgedWrite) {
  TestDatabase db;
  std::string whyNot;
  if (!db.create(GetParam(), whyNot)) GTEST_SKIP() << whyNot;
  const std::string log = (db.folder().empty() ? std::string("/tmp") : db.folder()) + "/server-" + GetParam() + ".log";
  constexpr int kWriters = 8;
  constexpr int kRounds = 3;

  Player player;
  std::vector<std::string> codes;
  std::vector<int64_t> acked(kWriters, 0);
  for (int round = 0; round < kRounds; ++round) {
    ServerProcess proc;
    ASSERT_TRUE(proc.start(db.url(), log)) << "the server did not start; see " << log;
    httplib::Client c("127.0.0.1", proc.port());
    // The account and codes are made once, so later rounds also need them to have survived the
    // kill.
    if (round == 0) {
      player = newPlayer(c);
      for (int i = 0; i < kWriters; ++i) codes.push_back(newUserCode(c, player));
    }
    // What survived the last kill: every acknowledged value, or the one in flight after it.
    for (int w = 0; w < kWriters; ++w) {
      auto res = c.Get(("/db/PlayData/" + codes[w]).c_str(), player.headers());
      ASSERT_TRUE(res && res->status == 200) << "round " << round;
      json v = json::parse(res->body);
      const int64_t n = v.is_null() ? 0 : v["n"].get<int64_t>();
      EXPECT_GE(n, acked[w]) << "writer " << w << " lost an acknowledged write in round " << round;
      EXPECT_LE(n, acked[w] + 1) << "writer " << w;
      // With acked at 41 and write 42 in flight, the database may hold 41 or 42, but not 43, since
      // a writer sends the next value only after an answer. Adopting what was found makes the
      // writer go on from there.
      acked[w] = n;
    }
    std::atomic<int> total{0};
    std::atomic<int> running{kWriters};
    std::atomic<bool> killed{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
      writers.emplace_back([&, w] {
        // Counts the writer out on every return, so the main thread's wait ends even if all
        // writers stop early.
        struct Done {
          std::atomic<int>& n;
          ~Done() { --n; }
        } done{running};
        httplib::Client wc("127.0.0.1", proc.port());
        wc.set_read_timeout(5);
        const std::string pad(1400, 'x');
        for (int64_t n = acked[w] + 1;; ++n) {
          json record{{"n", n}, {"pad", pad}};
          auto res = wc.Put(("/db/PlayData/" + codes[w]).c_str(), player.headers(), record.dump(), "application/json");
          if (!res || res->status != 200) return;  // the server is gone
          if (killed.load()) return;               // an answer after the kill cannot be
          acked[w] = n;
          ++total;
        }
      });
    while (total.load() < 300 && running.load() > 0) std::this_thread::yield();
    EXPECT_GE(total.load(), 300) << "the writers stopped before the kill; see " << log;
    // Set before the signal: a write answered in between is not added to acked, and the allowance
    // of one extra value in the next round covers it.
    killed.store(true);
    proc.kill9();
    // The writers use proc and acked by reference, so they must end before the next round reads
    // acked and proc is destroyed.
    for (auto& t : writers) t.join();
  }
  if (!db.isPostgres()) {
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open(db.url().substr(7).c_str(), &check), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(check, "PRAGMA integrity_check", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // A sound database yields the single row "ok"; otherwise the rows describe the damage. The
    // server is dead by now, so this connection also does any recovery SQLite still needs.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
    sqlite3_finalize(stmt);
    sqlite3_close(check);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, Crash, ::testing::Values(std::string("sqlite"), std::string("postgresql")),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace dtserver::testing
