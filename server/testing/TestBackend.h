// Test support: the real server on a loopback port with a temporary SQLite file or a fresh
// PostgreSQL schema, a clock the test moves by hand, and small helpers that act as a player.
#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/http/Server.h"
#include "tests/support/TempFolder.h"

namespace dtserver::testing {

// The PostgreSQL URL that ./scripts/test exports, if any.
std::optional<std::string> postgresTestUrl();

// A clock that stands still until the test advances it.
class ManualClock {
 public:
  ManualClock();
  int64_t now() const { return mMs.load(); }
  void advance(int64_t ms) { mMs.fetch_add(ms); }
  void set(int64_t ms) { mMs.store(ms); }

 private:
  std::atomic<int64_t> mMs;
};

// A database for one test: a temp folder with a SQLite file, or a PostgreSQL schema of its own
// (dropped again), so tests can run in parallel.
class TestDatabase {
 public:
  ~TestDatabase();
  // False (with a reason) when the backend cannot be used here.
  bool create(const std::string& backend, std::string& whyNot);
  const std::string& url() const { return mUrl; }
  const std::string& folder() const { return mFolder; }
  bool isPostgres() const { return !mSchema.empty(); }
  // PostgreSQL only: ends every connection the server holds, as a database restart would.
  // Returns how many it ended.
  int dropConnections();

 private:
  std::string mUrl, mFolder, mSchema, mAdminUrl;
  std::unique_ptr<::test::TempFolder> mTemp;  // the SQLite file's folder
};

class TestBackend {
 public:
  // Starts the server; `tweak` may change the configuration first. False with a reason when the
  // backend is not available here (the test then skips).
  bool start(const std::string& backend, std::string& whyNot, const std::function<void(ServerConfig&)>& tweak = {});
  ~TestBackend();

  std::unique_ptr<httplib::Client> client() const;
  int port() const { return mServer->port(); }
  ManualClock& clock() { return mClock; }
  Server& server() { return *mServer; }
  TestDatabase& database() { return mDb; }

 private:
  ManualClock mClock;
  TestDatabase mDb;
  std::unique_ptr<Server> mServer;
};

struct Player {
  std::string account;
  std::string secret;
  httplib::Headers headers() const { return {{"Authorization", "Bearer " + account + ":" + secret}}; }
};

// A new device account; fails the test on any error.
Player newPlayer(httplib::Client& c, const std::string& deviceName = "Test Device");
// A new user code of `p`.
std::string newUserCode(httplib::Client& c, const Player& p);

// The body of a successful GET as text ("" and a test failure otherwise).
std::string getText(httplib::Client& c, const std::string& path, const Player* p = nullptr);

}  // namespace dtserver::testing
