// The device accounts this player's data folder holds: one account id and secret per server, in
// a file only the player may read, replaced whole on every change.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Status.h"
#include "game/services/sdk/GameServer.h"

namespace game {

class DeviceAccountFile {
 public:
  static constexpr const char* kFileName = "accounts.json";
  explicit DeviceAccountFile(std::filesystem::path folder) : mFile(std::move(folder) / kFileName) {}

  // The account kept for `serverKey`. A file that cannot be read as ours is set aside (logged)
  // and counts as holding nothing.
  std::optional<DeviceCredential> load(const std::string& serverKey);
  // Keeps `credential` for `serverKey`, other servers' accounts unchanged; mode 0600, atomic.
  engine::Status store(const std::string& serverKey, const DeviceCredential& credential);
  // The server no longer knows the account: the file is set aside (logged), the others' entries
  // carried over to the new file.
  void discard(const std::string& serverKey);

  const std::filesystem::path& path() const { return mFile; }

 private:
  std::filesystem::path mFile;
};

}  // namespace game
