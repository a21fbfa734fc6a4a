/*
 * Gives each test its own database and, on top of it, a real server on a free local port.
 * TestDatabase makes a temporary folder for SQLite or a schema of its own in a shared PostgreSQL
 * cluster, and TestBackend passes the resulting address to the server. The free functions act as a
 * client: they register a player and fetch text, and record a test failure when the answer is not
 * 200.
 */
#include "server/testing/TestBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "server/core/Clock.h"
#include "server/core/Crypto.h"

namespace dtserver::testing {

// An empty variable counts as unset.
std::optional<std::string> postgresTestUrl() {
  const char* url = std::getenv("DANCETILES_TEST_PG");
  if (!url || !*url) return std::nullopt;
  return std::string(url);
}

ManualClock::ManualClock() : mMs(systemNowMs()) {}

TestDatabase::~TestDatabase() {
  // Set only when create() made a schema, so SQLite runs do not contact PostgreSQL here.
  if (!mSchema.empty()) {
    try {
      pqxx::connection c(mAdminUrl);
      pqxx::work w(c);
      w.exec("DROP SCHEMA IF EXISTS " + w.quote_name(mSchema) + " CASCADE");
      w.commit();
    } catch (const std::exception&) {
      // A left-over schema in a throw-away cluster harms nobody.
    }
  }
}

int TestDatabase::dropConnections() {
  if (mSchema.empty()) return 0;
  pqxx::connection c(mAdminUrl);
  pqxx::work w(c);
  // The server's connections carry the schema name as application_name, from the address built in
  // create(). That spares this admin connection and those of tests running in parallel. One row
  // comes back per match, so the row count is the result.
  auto r = w.exec_params("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = $1", mSchema);
  w.commit();
  return static_cast<int>(r.size());
}

bool TestDatabase::create(const std::string& backend, std::string& whyNot) {
  if (backend == "sqlite") {
    mTemp = std::make_unique<::test::TempFolder>();
    const std::filesystem::path base = mTemp->path();
    mFolder = base.string();
    // The "data" folder is not created here; that is left to SqliteStore::open.
    mUrl = "sqlite:" + (base / "data" / "dancetiles.sqlite").string();
    return true;
  }
  auto pg = postgresTestUrl();
  if (!pg) {
    whyNot = "DANCETILES_TEST_PG is not set (./scripts/test starts PostgreSQL): PostgreSQL tests skipped";
    return false;
  }
  mAdminUrl = *pg;
  // A random name keeps tests that share the cluster out of each other's tables.
  mSchema = "t_" + randomHex(8);
  try {
    pqxx::connection c(mAdminUrl);
    pqxx::work w(c);
    w.exec("CREATE SCHEMA " + w.quote_name(mSchema));
    w.commit();
  } catch (const std::exception& e) {
    whyNot = std::string("cannot reach the PostgreSQL test cluster: ") + e.what();
    // Nothing was created, so the destructor must not try to drop it.
    mSchema.clear();
    return false;
  }
  // The search_path option makes unqualified table names resolve to this schema. Its "=" is
  // written as %3D because it sits inside a URL parameter value; "&" joins it when the address
  // already has a query part.
  mUrl = mAdminUrl + (mAdminUrl.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + mSchema +
         "&application_name=" + mSchema;
  return true;
}

bool TestBackend::start(const std::string& backend, std::string& whyNot,
                        const std::function<void(ServerConfig&)>& tweak) {
  if (!mDb.create(backend, whyNot)) return false;
  ServerConfig config;
  config.host = "127.0.0.1";
  // Port 0 lets the system pick a free one, so parallel tests do not collide; client() asks the
  // server which it got.
  config.port = 0;
  config.db = mDb.url();
  config.threads = 2;
  config.workerThreads = 48;
  // ctest runs many of these at once against one cluster of 100 connections.
  config.pgPoolSize = 4;
  // Captures `this`, so the TestBackend must stay where it is while the server runs.
  config.now = [this] { return mClock.now(); };
  // Comes after the defaults, so a fixture can override any of them.
  if (tweak) tweak(config);
  mServer = std::make_unique<Server>(config);
  if (auto st = mServer->start(); !st) {
    whyNot = "the server did not start: " + st.message();
    // Callers skip the test on false; the recorded failure keeps a server that cannot start from
    // passing as a mere skip.
    ADD_FAILURE() << whyNot;
    return false;
  }
  return true;
}

TestBackend::~TestBackend() {
  if (mServer) mServer->stop();
}

std::unique_ptr<httplib::Client> TestBackend::client() const {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", mServer->port());
  c->set_connection_timeout(10);
  c->set_read_timeout(30);
  return c;
}

// On failure the returned player has none of its fields filled in, and the test goes on with a
// failure recorded.
Player newPlayer(httplib::Client& c, const std::string& deviceName) {
  auto res = c.Post("/auth/device", nlohmann::json{{"deviceName", deviceName}}.dump(), "application/json");
  Player p;
  if (!res || res->status != 200) {
    ADD_FAILURE() << "no device account: " << (res ? std::to_string(res->status) + " " + res->body : "no answer");
    return p;
  }
  auto body = nlohmann::json::parse(res->body);
  p.account = body.at("account").get<std::string>();
  p.secret = body.at("secret").get<std::string>();
  return p;
}

std::string newUserCode(httplib::Client& c, const Player& p) { return getText(c, "/generateUniqueCode", &p); }

std::string getText(httplib::Client& c, const std::string& path, const Player* p) {
  auto res = p ? c.Get(path.c_str(), p->headers()) : c.Get(path.c_str());
  if (!res || res->status != 200) {
    ADD_FAILURE() << "GET " << path << ": " << (res ? std::to_string(res->status) + " " + res->body : "no answer");
    return "";
  }
  return res->body;
}

}  // namespace dtserver::testing
