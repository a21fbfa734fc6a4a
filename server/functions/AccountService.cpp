/*
 * Creates accounts whose secret is stored only as a SHA-256 hash, checks the Authorization header
 * against that hash, and ties user codes and a display name to an account. Credentials and names
 * are validated before a store transaction opens. Inside it a lambda returns a Status and hands
 * results out through captured locals; the locals it fills are reset at its top, so a second run
 * would not see leftovers of a first. New devices, new user codes and coupon attempts share one
 * rate counter, countIn, and are kept apart by key prefix.
 */
#include "server/functions/AccountService.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "server/core/Crypto.h"
#include "server/functions/InvisibleRanges.h"
#include "server/tree/TreePath.h"

namespace dtserver {
namespace {

constexpr size_t kAccountHex = 32;  // 128 bits of account id
constexpr size_t kSecretHex = 64;   // 256 bits of secret
constexpr size_t kUserCodeLength = 10;
constexpr size_t kMaxDeviceName = 128;
constexpr size_t kMaxDisplayName = 32;

bool isLowerHex(std::string_view s) { return s.find_first_not_of("0123456789abcdef") == std::string_view::npos; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é" (C3 A9) counts as 1.
// The result is right only for valid UTF-8, which setDisplayName checks first.
size_t countCodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The space characters of Unicode (the tab too): the no-break, typographic and ideographic
// spaces are as blank as U+0020 when they surround a name.
bool isUnicodeSpace(char32_t c) {
  return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// A character that shows something by itself: not a mark, a format character, a space or a blank
// filler (a name of only those would be an empty row on the leaderboard).
bool isVisible(char32_t c) {
  // Finds the first range that starts after c, so the range just before it is the only one that
  // can contain c. This needs kInvisibleRanges sorted by start and free of overlaps.
  auto after = std::upper_bound(kInvisibleRanges.begin(), kInvisibleRanges.end(), c,
                                [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
  // With no range before it, c lies below the whole table and is visible; the test also keeps
  // std::prev from stepping in front of the first element.
  return after == kInvisibleRanges.begin() || c > std::prev(after)->second;
}

std::string trimmed(const std::string& s) {
  const auto cps = codePoints(s);
  size_t b = 0, e = cps.size();
  while (b < e && isUnicodeSpace(cps[b].first)) ++b;
  while (e > b && isUnicodeSpace(cps[e - 1].first)) --e;
  if (b == e) return {};
  // The indexes count code points while substr works in bytes, so both ends are turned into byte
  // offsets. For "  Ana " b is 2 and e is 5, which gives bytes 2 to 5, "Ana". When nothing was
  // trimmed at the end there is no cps[e], and the text's size stands in.
  const size_t from = cps[b].second, to = e < cps.size() ? cps[e].second : s.size();
  return s.substr(from, to - from);
}

Status unauthorized(std::string m) { return Status::error(Code::Unauthorized, std::move(m)); }

}  // namespace

// Counts one event under `key` in a fixed window and answers whether it is still within `limit`.
// It runs in the caller's transaction, so the count belongs to the same write as the work it
// guards.
Result<bool> AccountService::countIn(Tx& tx, const std::string& key, int64_t windowMs, int limit) {
  const int64_t now = mNow();
  // Rounds now down to a multiple of windowMs: 7,250,000 with a window of 3,600,000 gives
  // 7,200,000. Adding windowMs before the second remainder keeps the rounding downward for a
  // negative time too.
  const int64_t window = now - ((now % windowMs) + windowMs) % windowMs;
  // Rows of earlier windows of this key are dropped here, so the table needs no separate clean-up
  // for keys still in use.
  auto old = tx.query("DELETE FROM rate_counters WHERE key = $1 AND window_start < $2", {P(key), P(window)});
  if (!old) return old.status();
  auto rows = tx.query(
      "INSERT INTO rate_counters (key, window_start, count) VALUES ($1, $2, 1) ON CONFLICT (key, window_start) "
      "DO UPDATE SET count = rate_counters.count + 1 RETURNING count",
      {P(key), P(window)});
  if (!rows) return rows.status();
  if (rows->empty()) return internalError("a rate counter returned nothing");
  // The count already includes this event: with a limit of 5 the fifth passes and the sixth does
  // not.
  return cellInt((*rows)[0][0]) <= limit;
}

Result<NewAccount> AccountService::createDevice(const std::string& deviceName, const std::string& clientAddress) {
  if (deviceName.size() > kMaxDeviceName) return badRequest("deviceName is longer than 128 bytes");
  if (!isValidUtf8(deviceName)) return badRequest("deviceName is not valid UTF-8");
  // randomHex takes bytes and two hex digits come from each, hence the halves. The clear secret
  // leaves only in this return value; the table gets its hash, so a lost secret cannot be read
  // back.
  NewAccount out{randomHex(kAccountHex / 2), randomHex(kSecretHex / 2)};
  const std::string hash = sha256Hex(out.secret);
  Status st = mStore.write([&](Tx& tx) -> Status {
    auto within = countIn(tx, "device:" + clientAddress, 3600 * 1000, mLimits.devicesPerHourPerAddress);
    if (!within) return within.status();
    if (!*within) return Status::error(Code::TooManyRequests, "too many new accounts from this address");
    auto ins = tx.query(
        "INSERT INTO accounts (id, secret_hash, device_name, display_name, created_ms) VALUES ($1, $2, $3, NULL, $4)",
        {P(out.account), P(hash), P(deviceName), P(mNow())});
    if (!ins) return ins.status();
    return Status::ok();
  });
  if (!st) return st;
  return out;
}

Result<std::string> AccountService::authenticate(const std::string& header) {
  constexpr std::string_view kBearer = "Bearer ";
  // The exact length (7 + 32 + 1 + 64 = 104) is required before anything is cut out, which is what
  // makes the fixed offsets and rest[kAccountHex] below valid.
  if (header.size() != kBearer.size() + kAccountHex + 1 + kSecretHex || header.compare(0, kBearer.size(), kBearer) != 0)
    return unauthorized("a credential is needed: Authorization: Bearer <account>:<secret>");
  std::string_view rest = std::string_view(header).substr(kBearer.size());
  std::string account(rest.substr(0, kAccountHex));
  std::string_view secret = rest.substr(kAccountHex + 1);
  if (rest[kAccountHex] != ':' || !isLowerHex(account) || !isLowerHex(secret))
    return unauthorized("the credential is malformed");
  std::optional<std::string> stored;
  Status st = mStore.read([&](Tx& tx) -> Status {
    stored.reset();
    auto rows = tx.query("SELECT secret_hash FROM accounts WHERE id = $1", {P(account)});
    if (!rows) return rows.status();
    if (!rows->empty()) stored = (*rows)[0][0];
    return Status::ok();
  });
  if (!st) return st;
  // An unknown account and a wrong secret get the same answer, so the reply does not tell whether
  // the account exists.
  if (!stored || !constantTimeEquals(*stored, sha256Hex(secret))) return unauthorized("the credential is not valid");
  return account;
}

Result<std::string> AccountService::generateUserCode(const std::string& account) {
  std::string code;
  Status st = mStore.write([&](Tx& tx) -> Status {
    code.clear();
    // Counted once per call, not per draw: redrawing after a collision does not use up the
    // account's hourly allowance.
    auto within = countIn(tx, "codes:" + account, 3600 * 1000, mLimits.userCodesPerHour);
    if (!within) return within.status();
    if (!*within) return Status::error(Code::TooManyRequests, "too many new user codes for this account");
    // 31^10 codes make a collision unlikely; the key makes it impossible, and we draw again.
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::string candidate = randomReadableCode(kUserCodeLength);
      auto rows = tx.query(
          "INSERT INTO user_codes (code, account_id, created_ms) VALUES ($1, $2, $3) ON CONFLICT (code) DO NOTHING "
          "RETURNING code",
          {P(candidate), P(account), P(mNow())});
      if (!rows) return rows.status();
      // On a collision DO NOTHING returns no row, so a returned row is the proof that this
      // candidate is now ours.
      if (!rows->empty()) {
        code = candidate;
        return Status::ok();
      }
    }
    return internalError("no free user code after 16 draws");
  });
  if (!st) return st;
  return code;
}

Status AccountService::checkOwnsCode(const std::string& account, const std::string& code) {
  bool owns = false;
  Status st = mStore.read([&](Tx& tx) -> Status {
    owns = false;
    auto rows = tx.query("SELECT account_id FROM user_codes WHERE code = $1", {P(code)});
    if (!rows) return rows.status();
    // A code nobody holds fails here just like one held by another account, and both end in the
    // same Forbidden answer.
    owns = !rows->empty() && (*rows)[0][0] && *(*rows)[0][0] == account;
    return Status::ok();
  });
  if (!st) return st;
  if (!owns) return forbidden("this user code belongs to another player");
  return Status::ok();
}

Status AccountService::countCouponAttempt(const std::string& account) {
  bool within = false;
  Status st = mStore.write([&](Tx& tx) -> Status {
    within = false;
    auto r = countIn(tx, "coupon:" + account, 60 * 1000, mLimits.couponAttemptsPerMinute);
    if (!r) return r.status();
    // The verdict is carried out of the lambda and judged after the write, so an attempt over the
    // limit still ends the transaction with ok and its count stands.
    within = *r;
    return Status::ok();
  });
  if (!st) return st;
  if (!within) return Status::error(Code::TooManyRequests, "too many coupon attempts; try again in a minute");
  return Status::ok();
}

Status AccountService::setDisplayName(const std::string& account, const std::string& displayName) {
  if (!isValidUtf8(displayName)) return badRequest("displayName is not valid UTF-8");
  std::string name = trimmed(displayName);
  if (name.empty()) return badRequest("displayName is empty");
  // The limit applies after trimming and in code points, so 32 characters may take up to 128
  // bytes.
  if (countCodePoints(name) > kMaxDisplayName) return badRequest("displayName is longer than 32 characters");
  bool shows = false;
  for (const auto& [c, at] : codePoints(name)) {
    if (isControlOrDirection(c)) return badRequest("displayName holds a control or text-direction character");
    // One visible character is enough: a letter followed by a combining mark passes, a mark alone
    // does not.
    shows = shows || isVisible(c);
  }
  if (!shows) return badRequest("displayName shows no visible character");
  return mStore.write([&](Tx& tx) -> Status {
    auto r = tx.query("UPDATE accounts SET display_name = $2 WHERE id = $1", {P(account), P(name)});
    if (!r) return r.status();
    return Status::ok();
  });
}

Result<std::optional<std::string>> AccountService::displayName(const std::string& account) {
  std::optional<std::string> name;
  Status st = mStore.read([&](Tx& tx) -> Status {
    name.reset();
    auto rows = tx.query("SELECT display_name FROM accounts WHERE id = $1", {P(account)});
    if (!rows) return rows.status();
    // A NULL name and an unknown account both come out as nullopt; callers cannot tell them apart
    // here.
    if (!rows->empty()) name = (*rows)[0][0];
    return Status::ok();
  });
  if (!st) return st;
  return name;
}

}  // namespace dtserver
