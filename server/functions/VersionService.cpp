#include "server/functions/VersionService.h"


namespace dtserver {

namespace {

// Reads 1 to 9 digits at `pos` (so the number fits the client's 32-bit integer).
// A number as the game prints it back: no leading zero (0 itself aside), at most nine digits.
bool readNumber(const std::string& s, size_t& pos) {
  size_t start = pos;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
  if (pos - start > 1 && s[start] == '0') return false;
  return pos > start && pos - start <= 9;
}

bool readChar(const std::string& s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

bool VersionService::isClientReadable(const std::string& s) {
  // The client searches for major.minor.maintenance-kind.distribution+build and reads the numbers
  // as 32-bit integers; anything around it, or a number it cannot hold, would make the gate read
  // something else, so the whole text must be exactly that.
  size_t pos = 0;
  if (!readNumber(s, pos) || !readChar(s, pos, '.') || !readNumber(s, pos) || !readChar(s, pos, '.') ||
      !readNumber(s, pos) || !readChar(s, pos, '-'))
    return false;
  bool kindFound = false;
  for (const char* kind : {"alpha", "beta", "rc", "release"}) {
    const std::string k = kind;
    if (s.compare(pos, k.size(), k) == 0 && pos + k.size() < s.size() && s[pos + k.size()] == '.') {
      pos += k.size();
      kindFound = true;
      break;
    }
  }
  return kindFound && readChar(s, pos, '.') && readNumber(s, pos) && readChar(s, pos, '+') && readNumber(s, pos) &&
         pos == s.size();
}

std::string VersionService::answerText(const PublishedVersion& v) {
  return v.version + " /-/ " + (v.force ? "true" : "false");
}

Result<PublishedVersion> VersionService::latest() {
  PublishedVersion out{kGameVersion, false};
  Status st = mStore.read([&](Tx& tx) -> Status {
    out = {kGameVersion, false};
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
