/*
 * Enforces per-account limits on tree writes, using counts kept in the database. charge() runs in
 * the caller's transaction before the write: it raises the minute's write counter, reads the node
 * and the account's overrides in one query, and looks at the account's other nodes only if this
 * write adds a node or bytes. Each failed check goes through refuse(), which raises the counter
 * that metricsText() prints and builds the error status. The override functions read and write the
 * row that charge() lays over the defaults.
 */
#include "server/functions/Quotas.h"

#include "server/core/ServerLog.h"

namespace dtserver {

// These names serve as metric labels, as log text and as part of the key that throttles logging,
// so changing one renames a time series.
const char* quotaName(QuotaKind kind) {
  switch (kind) {
    case QuotaKind::Nodes: return "nodes";
    case QuotaKind::Bytes: return "bytes";
    case QuotaKind::Writes: return "writes";
    case QuotaKind::Sessions: return "sessions";
    case QuotaKind::Count: break;
  }
  return "?";
}

namespace {

// Both forms count bytes, as the limit does: SQLite's length() of a text counts characters, hence
// the cast to BLOB.
std::string bytesOf(bool postgres, const char* column) {
  return postgres ? std::string("octet_length(") + column + ")"
                         : std::string("length(CAST(") + column + " AS BLOB))";
}

}  // namespace

Result<QuotaOverrides> Quotas::overrides(Tx& tx, const std::string& account) {
  auto rows = tx.query("SELECT nodes, bytes, writes_per_minute, sessions FROM account_quotas WHERE account_id = $1",
                       {P(account)});
  if (!rows) return rows.status();
  QuotaOverrides o;
  if (rows->empty()) return o;
  const Row& r = (*rows)[0];
  // NULL stays unset rather than becoming 0, because 0 would be a real limit that allows nothing.
  auto take = [](const Cell& c) { return c ? std::optional<int64_t>(cellInt(c)) : std::nullopt; };
  o.nodes = take(r[0]);
  o.bytes = take(r[1]);
  o.writesPerMinute = take(r[2]);
  o.sessions = take(r[3]);
  return o;
}

// Replaces the whole row: a field left unset in `o` is stored as NULL and drops an earlier
// override. To change one limit, read the current overrides first and pass the others back.
Status Quotas::setOverrides(Tx& tx, const std::string& account, const QuotaOverrides& o) {
  auto param = [](const std::optional<int64_t>& v) { return v ? P(*v) : kNull; };
  auto r = tx.query(
      "INSERT INTO account_quotas (account_id, nodes, bytes, writes_per_minute, sessions) VALUES ($1, $2, $3, $4, $5) "
      "ON CONFLICT (account_id) DO UPDATE SET nodes = excluded.nodes, bytes = excluded.bytes, "
      "writes_per_minute = excluded.writes_per_minute, sessions = excluded.sessions",
      {P(account), param(o.nodes), param(o.bytes), param(o.writesPerMinute), param(o.sessions)});
  if (!r) return r.status();
  return Status::ok();
}

Status Quotas::refuse(QuotaKind kind, const std::string& account, int64_t limit, Code code, std::string message) {
  mRefusals[static_cast<size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
  const int64_t now = mNow();
  bool log = false;
  {
    std::lock_guard lock(mLogMutex);
    // Bounds the map's memory. Clearing it costs at most an early repeat of some log lines.
    if (mLastLogged.size() > 10000) mLastLogged.clear();
    // operator[] inserts 0 for a new key, which the next test takes as "not logged yet". With
    // refusals at 1000000, 1059999 and 1060000 ms, the first and third are logged.
    int64_t& last = mLastLogged[account + "/" + quotaName(kind)];
    if (last == 0 || now - last >= 60 * 1000) {
      last = now;
      log = true;
    }
  }
  if (log)
    logInfo(std::string("quota reached: account=") + account + " quota=" + quotaName(kind) +
            " limit=" + std::to_string(limit));
  return Status::error(code, std::move(message));
}

Status Quotas::charge(Tx& tx, const std::string& account, const std::string& key, std::optional<bool> fresh,
                      int64_t after, bool isSession) {
  // Writes a minute, in the same counters as the other rate limits; a new window clears the old.
  const int64_t now = mNow();
  // Start of the fixed minute: 125000 ms gives 120000. The count starts again at each boundary.
  const int64_t window = now - now % 60000;
  const std::string counter = "writes:" + account;
  auto counted = tx.query(
      "INSERT INTO rate_counters (key, window_start, count) VALUES ($1, $2, 1) ON CONFLICT (key, window_start) "
      "DO UPDATE SET count = rate_counters.count + 1 RETURNING count",
      {P(counter), P(window)});
  if (!counted) return counted.status();
  if (counted->empty()) return internalError("a rate counter returned nothing");
  const int64_t writes = cellInt((*counted)[0][0]);
  // Only the first write of a window deletes the account's older rows, so the cleanup runs once
  // per active minute and not on every write.
  if (writes == 1) {
    auto old = tx.query("DELETE FROM rate_counters WHERE key = $1 AND window_start < $2", {P(counter), P(window)});
    if (!old) return old.status();
  }

  // What this node holds and the account's own quotas first; what the account holds apart from
  // this node only when the write adds a node or bytes (a save of the same size, the common case,
  // needs no look at the account's other nodes).
  const std::string root = key.substr(0, key.find('/') + 1);
  // Every write asks them: the texts are made once for each kind of store.
  auto nodeQuery = [](bool postgres) {
    const std::string len = bytesOf(postgres, "value");
    // The one-row FROM with a LEFT JOIN yields a row even for an account without overrides. The
    // separate count tells an absent node from one whose length is NULL.
    return "SELECT (SELECT " + len + " FROM nodes WHERE path = $2), (SELECT count(*) FROM nodes WHERE path = $2), "
           "q.nodes, q.bytes, q.writes_per_minute, q.sessions "
           "FROM (SELECT 1) AS one LEFT JOIN account_quotas q ON q.account_id = $1";
  };
  auto othersQuery = [](bool postgres) {
    const std::string len = bytesOf(postgres, "value");
    return "SELECT count(*), coalesce(sum(" + len + "), 0), "
           "coalesce(sum(CASE WHEN substr(path, 1, $3) = $4 THEN 1 ELSE 0 END), 0) "
           "FROM nodes WHERE owner = $1 AND path <> $2";
  };
  static const std::string kNodeSqlite = nodeQuery(false), kNodePostgres = nodeQuery(true);
  static const std::string kOthersSqlite = othersQuery(false), kOthersPostgres = othersQuery(true);
  auto node = tx.query(tx.isPostgres() ? kNodePostgres : kNodeSqlite, {P(account), P(key)});
  if (!node) return node.status();
  if (node->empty()) return internalError("the quota query returned nothing");
  const Row& r = (*node)[0];
  auto own = [&](size_t i, int64_t fallback) { return r[i] ? cellInt(r[i], fallback) : fallback; };
  const QuotaLimits limits{own(2, mDefaults.nodes), own(3, mDefaults.bytes), own(4, mDefaults.writesPerMinute),
                           own(5, mDefaults.sessions)};
  // The counter already includes this write: with a limit of 1200, the 1200th passes and the
  // 1201st is refused.
  if (writes > limits.writesPerMinute)
    return refuse(QuotaKind::Writes, account, limits.writesPerMinute, Code::TooManyRequests,
                  "too many writes for this account; try again in a minute");
  const int64_t before = cellInt(r[0], 0);
  // The caller's word comes first, since a node it has just claimed already has a row and would
  // look old here.
  const bool addsNode = fresh.value_or(cellInt(r[1], 0) == 0);
  // An account already over its limits can still shrink or remove a node, because this returns
  // before any storage check.
  if (!addsNode && after <= before) return Status::ok();

  auto others = tx.query(tx.isPostgres() ? kOthersPostgres : kOthersSqlite,
                         {P(account), P(key), P(static_cast<int64_t>(root.size())), P(root)});
  if (!others) return others.status();
  if (others->empty()) return internalError("the quota query returned nothing");
  const Row& o = (*others)[0];
  const int64_t otherNodes = cellInt(o[0], 0), otherBytes = cellInt(o[1], 0), otherSessions = cellInt(o[2], 0);
  if (addsNode) {
    // otherSessions counts nodes under this key's own root, so "Sessions/" and "Dummy-Sessions/"
    // are limited separately. At a limit of 1, no other node gives 1 > 1 and passes; one other
    // gives 2 > 1 and is refused.
    if (isSession && otherSessions + 1 > limits.sessions)
      return refuse(QuotaKind::Sessions, account, limits.sessions, Code::Forbidden,
                    "this account has claimed its " + root + " node already");
    if (otherNodes + 1 > limits.nodes)
      return refuse(QuotaKind::Nodes, account, limits.nodes, Code::Forbidden,
                    "this account owns as many nodes as it may (" + std::to_string(limits.nodes) + ")");
  }
  // The old size of this node is left out of otherBytes, so the sum is the total after the write.
  // With 2097000 bytes elsewhere and a limit of 2097152, 152 bytes fit and 153 do not.
  if (after > before && otherBytes + after > limits.bytes)
    return refuse(QuotaKind::Bytes, account, limits.bytes, Code::Forbidden,
                  "this account stores as much as it may (" + std::to_string(limits.bytes) + " bytes)");
  return Status::ok();
}

std::string Quotas::metricsText() const {
  std::string out =
      "# HELP dancetiles_quota_refusals_total Writes refused because an account reached a quota.\n"
      "# TYPE dancetiles_quota_refusals_total counter\n";
  for (size_t i = 0; i < mRefusals.size(); ++i)
    out += std::string("dancetiles_quota_refusals_total{quota=\"") + quotaName(static_cast<QuotaKind>(i)) + "\"} " +
           std::to_string(mRefusals[i].load(std::memory_order_relaxed)) + "\n";
  return out;
}

}  // namespace dtserver
