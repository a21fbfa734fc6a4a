// The embedded store: one SQLite file in WAL mode with synchronous=FULL, so an acknowledged write
// survives a crash or power loss. Reads run in parallel on a pool of connections; writes go to a
// single writer thread that runs every waiting write in one transaction (group commit), each in
// its own savepoint, so concurrent players share one disk flush instead of queueing for one each.
#pragma once

#include <memory>
#include <string>

#include "server/store/Store.h"

namespace dtserver {

class SqliteStore : public Store {
 public:
  // Opens or creates the file (and its folder) and its tables.
  static Result<std::unique_ptr<SqliteStore>> open(const std::string& path, int busyTimeoutMs);
  ~SqliteStore() override;

  Status read(const TxFn& fn) override;
  Status write(const TxFn& fn) override;
  void writeThen(TxFn fn, WriteDone done) override;
  void abandonLockWaits() override;
  std::string kind() const override { return "sqlite"; }
  // Commits and the writes they carried: their ratio is how many writes share a disk flush.
  std::string metricsText() const override;

  struct Impl;

 private:
  explicit SqliteStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> mImpl;
};

}  // namespace dtserver
