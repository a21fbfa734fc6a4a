// What one account may keep and do in the tree: nodes it owns, bytes they hold, writes a minute
// and session nodes it claims. The defaults carry a real player with room to spare (a device
// needs a session, a user and a record, maybe their "Dummy-" forms) and stop a script within
// seconds; the operator may raise them for one account (`quota set`). Everything is counted in
// the database, so the quotas hold across server instances.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/core/Clock.h"
#include "server/store/Store.h"

namespace dtserver {

struct QuotaLimits {
  int64_t nodes = 16;                   // second-level nodes an account owns
  int64_t bytes = 2 * 1024 * 1024;      // the JSON text of all of them
  int64_t writesPerMinute = 1200;       // tree writes of any kind (a player makes a few)
  int64_t sessions = 1;                 // "Sessions/" claims (and "Dummy-Sessions/" claims)
};

enum class QuotaKind : int { Nodes, Bytes, Writes, Sessions, Count };
const char* quotaName(QuotaKind kind);

// An account's own limits where the operator raised (or lowered) them; unset ones follow the
// server's settings.
struct QuotaOverrides {
  std::optional<int64_t> nodes, bytes, writesPerMinute, sessions;
};

class Quotas {
 public:
  Quotas(QuotaLimits defaults, NowFn now) : mDefaults(defaults), mNow(std::move(now)) {}

  // Inside the transaction that writes node `key` ("PlayData/<code>") of `account`, before the
  // write, which leaves `after` bytes of text there (0 removes it). `fresh` tells whether this
  // write claims the node, when the caller has claimed it already; otherwise the node's row
  // tells. Counts the write and checks every quota: TooManyRequests past the write rate,
  // Forbidden past a storage quota. A write that does not grow the node is never refused for
  // storage.
  Status charge(Tx& tx, const std::string& account, const std::string& key, std::optional<bool> fresh, int64_t after,
                bool isSession);

  // Refusals by quota since the start, for /metrics.
  std::string metricsText() const;

  // The operator's view and changes (admin commands).
  static Result<QuotaOverrides> overrides(Tx& tx, const std::string& account);
  static Status setOverrides(Tx& tx, const std::string& account, const QuotaOverrides& o);
  const QuotaLimits& defaults() const { return mDefaults; }

 private:
  Status refuse(QuotaKind kind, const std::string& account, int64_t limit, Code code, std::string message);

  QuotaLimits mDefaults;
  NowFn mNow;
  std::array<std::atomic<uint64_t>, static_cast<size_t>(QuotaKind::Count)> mRefusals{};
  // One log line per account and quota a minute, however hard a script pushes.
  std::mutex mLogMutex;
  std::unordered_map<std::string, int64_t> mLastLogged;
};

}  // namespace dtserver
