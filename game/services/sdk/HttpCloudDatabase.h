// The cloud tree on the game's own server: its /db/ interface, each key percent-encoded, every
// call carrying the device account and bounded by the tree's 10-second time-out.
#pragma once

#include <memory>

#include "game/services/sdk/CloudDatabase.h"
#include "game/services/sdk/GameServer.h"

namespace game {

class HttpCloudDatabase : public CloudDatabase {
 public:
  static constexpr double kTimeoutSeconds = 10;
  explicit HttpCloudDatabase(std::shared_ptr<GameServer> server) : mServer(std::move(server)) {}

  std::shared_ptr<engine::Task<std::string>> getValue(const std::string& path) override;
  std::shared_ptr<engine::Task<void>> setRawJsonValue(const std::string& path, const std::string& json) override;
  std::shared_ptr<engine::Task<void>> updateChildren(const std::string& path,
                                                    const std::map<std::string, std::string>& children) override;
  std::shared_ptr<engine::Task<void>> removeValue(const std::string& path) override;

  // "/db/" and the path's keys, each percent-encoded.
  static std::string treeUrlPath(const std::string& path);

 private:
  std::shared_ptr<GameServer> mServer;
};

// The error text of a failed server call: the transport's reason, or the status with the server's
// own reason when its body says one.
std::string describeFailure(const engine::net::HttpResponse& response);

}  // namespace game
