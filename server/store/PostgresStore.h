// The store for operators whose players outgrow one machine: PostgreSQL through libpqxx. The
// server keeps nothing of its own, so any number of instances can share one database. Each
// operation is one transaction on a pooled connection; rows that a decision reads are locked
// (SELECT … FOR UPDATE), and a transaction that loses a race is run again.
#pragma once

#include <memory>
#include <string>

#include "server/store/Store.h"

namespace dtserver {

class PostgresStore : public Store {
 public:
  // Connects once to check the URL and creates the tables.
  static Result<std::unique_ptr<PostgresStore>> open(const std::string& url, int poolSize);
  ~PostgresStore() override;

  Status read(const TxFn& fn) override;
  Status write(const TxFn& fn) override;
  std::string kind() const override { return "postgresql"; }

  struct Impl;

 private:
  explicit PostgresStore(std::unique_ptr<Impl> impl);
  Status run(const TxFn& fn, bool writing);
  std::unique_ptr<Impl> mImpl;
};

}  // namespace dtserver
