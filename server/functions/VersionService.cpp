#include "server/functions/VersionService.h"

#include <regex>

namespace dtserver {

bool VersionService::isClientReadable(const std::string& text) {
  // The client searches for this pattern and reads the numbers as 32-bit integers; anything
  // around the match, or a number it cannot hold, would make the gate read something else.
  static const std::regex kPattern(
      "([0-9]{1,9})\\.([0-9]{1,9})\\.([0-9]{1,9})-(alpha|beta|rc|release)\\.([0-9]{1,9})\\+([0-9]{1,9})");
  return std::regex_match(text, kPattern);
}

std::string VersionService::answerText(const PublishedVersion& v) {
  return v.version + " /-/ " + (v.force ? "true" : "false");
}

Result<PublishedVersion> VersionService::latest() {
  PublishedVersion out{kGameVersion, false};
  Status st = mStore.read([&](Tx& tx) -> Status {
    auto rows = tx.query("SELECT key, value FROM meta WHERE key IN ('version', 'version_force')");
    if (!rows) return rows.status();
    for (const Row& r : *rows) {
      if (r[0] == std::optional<std::string>("version") && r[1]) out.version = *r[1];
      if (r[0] == std::optional<std::string>("version_force") && r[1]) out.force = *r[1] == "true";
    }
    return Status::ok();
  });
  if (!st) return st;
  return out;
}

Status VersionService::publish(const std::string& version, bool force) {
  if (!isClientReadable(version))
    return badRequest("the client cannot read this version; use the form 1.0.0-release.4+20");
  return mStore.write([&](Tx& tx) -> Status {
    for (auto [key, value] : {std::pair<std::string, std::string>{"version", version},
                              std::pair<std::string, std::string>{"version_force", force ? "true" : "false"}}) {
      auto r = tx.query(
          "INSERT INTO meta (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
          {P(key), P(value)});
      if (!r) return r.status();
    }
    return Status::ok();
  });
}

}  // namespace dtserver
