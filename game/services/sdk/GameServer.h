// The game's own server as the online services reach it: its public functions, the device account
// registration and the calls that carry the account (the tree, user codes, profiles). One per run;
// the application makes it for the embedded server or the one named with --server.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/Http.h"

namespace game {

struct DeviceCredential {
  std::string account;
  std::string secret;
};

class GameServer {
 public:
  // Told the answer on the transport's thread (see HttpRequest::then).
  using Then = std::function<void(const engine::net::HttpResponse&)>;

  // `origin` is scheme://host:port[/base]; `key` names the server in the account file.
  GameServer(std::shared_ptr<engine::net::HttpTransport> transport, std::string origin, std::string key)
      : mTransport(std::move(transport)), mOrigin(std::move(origin)), mKey(std::move(key)) {}

  const std::string& origin() const { return mOrigin; }
  const std::string& key() const { return mKey; }
  engine::net::HttpTransport& transport() { return *mTransport; }

  // GET <origin>/<name>?k=v&... with every value percent-encoded; no account.
  std::shared_ptr<engine::net::HttpTask> function(const std::string& name,
                                                 const std::vector<std::pair<std::string, std::string>>& query,
                                                 double timeoutSeconds, Then then = {});
  // A call that carries the account in its Authorization header (and nowhere else).
  std::shared_ptr<engine::net::HttpTask> authorized(const std::string& method, const std::string& path,
                                                   std::string body, double timeoutSeconds, Then then = {});
  // The same, for a public call with a JSON body.
  std::shared_ptr<engine::net::HttpTask> post(const std::string& path, std::string body, double timeoutSeconds,
                                              Then then = {});

  void setCredential(std::optional<DeviceCredential> credential) { mCredential = std::move(credential); }
  const std::optional<DeviceCredential>& credential() const { return mCredential; }

  // Where the device account file lives (the player's data folder).
  std::filesystem::path dataFolder;

 private:
  std::shared_ptr<engine::net::HttpTransport> mTransport;
  std::string mOrigin;
  std::string mKey;
  std::optional<DeviceCredential> mCredential;
};

}  // namespace game
