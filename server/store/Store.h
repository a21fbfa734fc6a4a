// Storage behind one interface: every operation of the backend is a function that runs inside one
// database transaction. The same parameterised SQL runs on SQLite and PostgreSQL; only the few
// spots where the dialects differ ask the transaction which one it is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/SvStatus.h"

namespace dtserver {

// A query parameter: text, or SQL NULL. Integers are passed as their decimal text.
using Param = std::optional<std::string>;
inline Param P(std::string s) { return Param(std::move(s)); }
inline Param P(std::string_view s) { return Param(std::string(s)); }
inline Param P(const char* s) { return Param(std::string(s)); }
inline Param P(int64_t v) { return Param(std::to_string(v)); }
inline Param P(int v) { return Param(std::to_string(v)); }
inline const Param kNull = std::nullopt;

using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;
using Rows = std::vector<Row>;

int64_t cellInt(const Cell& c, int64_t fallback = 0);

// One open transaction. Placeholders are written $1, $2, … in the order they first appear.
class Tx {
 public:
  virtual ~Tx() = default;
  virtual Result<Rows> query(std::string_view sql, const std::vector<Param>& params = {}) = 0;
  // PostgreSQL needs row locks where SQLite's single writer already serialises the work.
  virtual bool isPostgres() const = 0;
  std::string forUpdate() const { return isPostgres() ? " FOR UPDATE" : ""; }
};

using TxFn = std::function<Status(Tx&)>;

class Store {
 public:
  virtual ~Store() = default;
  // Runs `fn` in a read-only transaction.
  virtual Status read(const TxFn& fn) = 0;
  // Runs `fn` in a write transaction and returns only once it is durable (or failed). A failing
  // `fn` rolls back its own changes only. `fn` may be run more than once when a concurrent
  // transaction conflicts with it, so it must not have effects outside the database.
  virtual Status write(const TxFn& fn) = 0;
  // The same write without waiting for it: `done` hears how it ended, once it is durable (or
  // failed), on whichever thread finished it. No thread sits waiting for the flush meanwhile,
  // which is what lets a busy server carry many saves with few threads. This store keeps `fn`
  // until it has run.
  using WriteDone = std::function<void(Status)>;
  virtual void writeThen(TxFn fn, WriteDone done) { done(write(fn)); }
  // "sqlite" or "postgresql".
  virtual std::string kind() const = 0;
  // Store-specific lines for /metrics in the Prometheus text format (may be empty).
  virtual std::string metricsText() const { return {}; }
  // The server is stopping: from now on a transaction that waits for a lock another process
  // holds gives up at once (and is rolled back), so that the waiting requests can be answered
  // 503 instead of holding the stop up for the lock's whole time-out.
  virtual void abandonLockWaits() {}
};

struct StoreConfig {
  // "sqlite:PATH", a bare path, or "postgresql://…" / "postgres://…".
  std::string url;
  // How long SQLite waits for a lock another process holds before answering "unavailable".
  int busyTimeoutMs = 5000;
  // Connections PostgreSQL may hold open.
  int poolSize = 32;
};

Result<std::unique_ptr<Store>> openStore(const StoreConfig& config);

}  // namespace dtserver
