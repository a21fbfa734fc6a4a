/*
 * Keeps account credentials in one JSON object keyed by server. Every operation reads and checks
 * the whole file first, and a change goes back as a complete new file through a temporary one, so
 * a reader meets either the old contents or the new. Nothing is cached between calls.
 */
#include "game/services/sdk/DeviceAccountFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"

namespace game {
namespace {

// Accepts lowercase digits only and an exact length, so "AB" fails for two digits where "ab"
// passes.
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
  // A missing file is no error: it counts as an empty object, whereas a failed read above gives
  // nothing.
  if (!text.value()) return nlohmann::json::object();
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so takes the damaged path below.
  auto doc = nlohmann::json::parse(**text, nullptr, false);
  bool good = doc.is_object();
  if (good) {
    for (auto& [key, entry] : doc.items()) {
      // An absent member becomes JSON null, which validHex rejects. One bad entry condemns the
      // whole file, so callers can read both fields of any entry without checking again.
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

engine::Status writePrivate(const std::filesystem::path& file, const std::string& contents) {
  // The temporary file lies beside the target because rename replaces a file atomically only
  // within one file system.
  const std::filesystem::path tmp = file.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return engine::Status::error("cannot write " + tmp.string());
  ::fchmod(fd, 0600);  // also when an old temp file was left with other rights
  size_t done = 0;
  bool ok = true;
  while (done < contents.size()) {
    // A write may take fewer bytes than asked, so the loop continues from the count already
    // written.
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the final
  // name on an incomplete file.
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
    std::filesystem::remove(tmp);
    return engine::Status::error("cannot write " + file.string());
  }
  // Syncing the folder makes the rename itself durable. This is best effort: the new file is
  // already in place, so a failure here is not reported.
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return engine::Status::ok();
}

}  // namespace

std::optional<DeviceCredential> DeviceAccountFile::load(const std::string& serverKey) {
  auto doc = readAll(mFile);
  if (!doc || !doc->contains(serverKey)) return std::nullopt;
  const auto& entry = (*doc)[serverKey];
  return DeviceCredential{entry["account"].get<std::string>(), entry["secret"].get<std::string>()};
}

engine::Status DeviceAccountFile::store(const std::string& serverKey, const DeviceCredential& credential) {
  auto doc = readAll(mFile).value_or(nlohmann::json::object());
  doc[serverKey] = {{"account", credential.account}, {"secret", credential.secret}};
  return writePrivate(mFile, doc.dump(2) + "\n");
}

void DeviceAccountFile::discard(const std::string& serverKey) {
  auto doc = readAll(mFile);
  if (!doc) return;
  doc->erase(serverKey);
  auto aside = engine::DurableFile::setAside(mFile, ".refused");
  engine::logError("the server refused the device account kept for " + serverKey + "; the account file is kept as " +
                   (aside ? aside.value().filename().string() : std::string("(not moved)")));
  // With no other server's entry left, no new file is written, and the next load finds none.
  if (!doc->empty()) {
    if (auto s = writePrivate(mFile, doc->dump(2) + "\n"); !s) engine::logError(s.message());
  }
}

}  // namespace game
