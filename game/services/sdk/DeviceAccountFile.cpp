/*
 * Reads and rewrites a JSON object that maps each server key to an account id and a secret.
 * Loading, storing and discarding go through one reader that checks the whole document first, so
 * the code after it can rely on the shape of the entries. Changes are made on the document in
 * memory, which then replaces the file whole.
 */
#include "game/services/sdk/DeviceAccountFile.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"

namespace game {
namespace {

bool validHex(const nlohmann::json& v, size_t digits) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return s.size() == digits && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The whole file, or nothing when absent or unreadable as ours (then set aside).
std::optional<nlohmann::json> readAll(const std::filesystem::path& file) {
  auto text = engine::DurableFile::read(file);
  if (!text) {
    engine::logError("the device account file cannot be read: " + text.message());
    return std::nullopt;
  }
  // An absent file is an empty object rather than nullopt, so nullopt is left to mean that reading
  // itself failed.
  if (!text.value()) return nlohmann::json::object();
  auto doc = nlohmann::json::parse(**text, nullptr, false);
  bool good = doc.is_object();
  if (good) {
    for (auto& [key, entry] : doc.items()) {
      // A missing field becomes null, which validHex rejects. One bad entry condemns the whole
      // file, other servers' entries included.
      if (!entry.is_object() || !validHex(entry.value("account", nlohmann::json()), 32) ||
          !validHex(entry.value("secret", nlohmann::json()), 64)) {
        good = false;
      }
    }
  }
  if (good) return doc;
  auto aside = engine::DurableFile::setAside(file, ".damaged");
  engine::logError("the device account file is damaged; kept as " +
                   (aside ? aside.value().filename().string() : std::string("(could not be moved: ") + aside.message() + ")") +
                   ", a new account will be registered");
  return nlohmann::json::object();
}

}  // namespace

std::optional<DeviceCredential> DeviceAccountFile::load(const std::string& serverKey) {
  auto doc = readAll(mFile);
  if (!doc || !doc->contains(serverKey)) return std::nullopt;
  // No type checks are needed here, because readAll returns only documents whose entries passed
  // validHex.
  const auto& entry = (*doc)[serverKey];
  return DeviceCredential{entry["account"].get<std::string>(), entry["secret"].get<std::string>()};
}

engine::Status DeviceAccountFile::store(const std::string& serverKey, const DeviceCredential& credential) {
  auto doc = readAll(mFile).value_or(nlohmann::json::object());
  doc[serverKey] = {{"account", credential.account}, {"secret", credential.secret}};
  return engine::DurableFile::replace(mFile, doc.dump(2) + "\n");
}

// The entries are read before the file is set aside, since afterwards it is no longer at its path.
// When no other server's entry remains, no new file is written, and the next load finds nothing.
void DeviceAccountFile::discard(const std::string& serverKey) {
  auto doc = readAll(mFile);
  if (!doc) return;
  doc->erase(serverKey);
  auto aside = engine::DurableFile::setAside(mFile, ".refused");
  engine::logError("the server refused the device account kept for " + serverKey + "; the account file is kept as " +
                   (aside ? aside.value().filename().string() : std::string("(not moved)")));
  if (!doc->empty()) {
    if (auto s = engine::DurableFile::replace(mFile, doc->dump(2) + "\n"); !s) engine::logError(s.message());
  }
}

}  // namespace game
