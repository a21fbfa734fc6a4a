/*
 * Brings up a game server for a single player and takes it down again within a bounded time.
 * start() makes at most two attempts, the second on a fresh database after the unopenable one is
 * moved away, and only a server that started becomes the member. The port is known only from then
 * on, so origin() is useful only after start() returned true. stop() also runs from the destructor
 * and does nothing the second time.
 */
#include "app/EmbeddedServer.h"

#include <chrono>
#include <future>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"
#include "server/functions/VersionService.h"
#include "server/http/Server.h"

namespace app {
namespace {

dtserver::ServerConfig configFor(const std::filesystem::path& db) {
  dtserver::ServerConfig config;
  config.host = "127.0.0.1";
  // Port 0 lets the system pick a free one; start() reads the real number back once the server
  // runs.
  config.port = 0;
  config.db = "sqlite:" + db.string();
  // One player: a few connections at most.
  config.threads = 4;
  config.pgPoolSize = 1;
  return config;
}

}  // namespace

EmbeddedServer::EmbeddedServer(std::filesystem::path dataFolder) : mFolder(std::move(dataFolder)) {}

EmbeddedServer::~EmbeddedServer() { stop(); }

bool EmbeddedServer::start(const std::string& runningVersion) {
  const std::filesystem::path db = mFolder / kDatabaseFile;
  for (int round = 0; round < 2; ++round) {
    auto server = std::make_unique<dtserver::Server>(configFor(db));
    if (auto status = server->start(); !status) {
      std::error_code ec;
      // Only an existing file on the first round can be blamed for the failure. Without one, or
      // when the fresh database fails too, another attempt would change nothing.
      if (round == 0 && std::filesystem::exists(db, ec)) {
        // The device copy carries the player's progress; a fresh database only costs the cloud
        // copy and the account, which the next sign-in makes again.
        auto aside = engine::DurableFile::setAside(db, ".damaged");
        engine::logError("the embedded server's database " + db.string() + " does not open (" + status.message() +
                         "); kept as " + (aside ? aside.value().filename().string() : "(not moved: " + aside.message() + ")") +
                         ", starting with a fresh one");
        // SQLite's side files belong to the database they were written for; left in place, they
        // would sit beside the fresh file under its name.
        for (const char* suffix : {"-wal", "-shm"}) {
          std::filesystem::path side = db.string() + suffix;
          if (std::filesystem::exists(side, ec)) (void)engine::DurableFile::setAside(side, ".damaged");
        }
        continue;
      }
      engine::logError("the embedded server did not start: " + status.message());
      return false;
    }
    // A failed publish is only logged: the server is already running and start() still succeeds.
    if (auto published = dtserver::VersionService(*server->store()).publish(runningVersion, false); !published) {
      engine::logError("the embedded server could not publish the running version: " + published.message());
    }
    mPort = server->port();
    mServer = std::move(server);
    engine::logInfo("embedded game server on 127.0.0.1:" + std::to_string(mPort));
    return true;
  }
  return false;
}

void EmbeddedServer::stop() {
  if (!mServer) return;
  // Emptying the member first makes a repeated call return at once. The worker gets a raw pointer
  // while this local keeps the ownership.
  auto server = std::move(mServer);
  auto done = std::async(std::launch::async, [s = server.get()] { s->stop(); });
  if (done.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
    // A request that will not end may not hold the quit: the database is durable per write.
    engine::logError("the embedded server did not stop within 2 s; leaving without it");
    // The worker still uses the server, so it must not be deleted here. The future goes to a
    // detached thread because the destructor of a future from std::async blocks until its task
    // ends, which would bring back the wait.
    server.release();
    std::thread([d = std::move(done)]() mutable { d.wait(); }).detach();
    return;
  }
}

}  // namespace app
