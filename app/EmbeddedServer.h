// The game's server run inside the game: on 127.0.0.1 at a free port, its SQLite file in the
// player's data folder. The game reaches it over HTTP like a remote one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace dtserver {
class Server;
}

namespace app {

class EmbeddedServer {
 public:
  static constexpr const char* kDatabaseFile = "server.sqlite";

  explicit EmbeddedServer(std::filesystem::path dataFolder);
  ~EmbeddedServer();

  // Opens the database (a file that does not open as one is kept aside and a fresh one made),
  // publishes the running build as the latest (not forced) and listens. False, with the cause in
  // the log, when the server cannot run.
  bool start(const std::string& runningVersion);
  // After the requests in flight, within 2 seconds.
  void stop();

  int port() const { return mPort; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(mPort); }

 private:
  std::filesystem::path mFolder;
  std::unique_ptr<dtserver::Server> mServer;
  int mPort = 0;
};

}  // namespace app
