// A store that runs every function twice, as PostgreSQL does after a conflict: the first attempt
// runs in a transaction that is rolled back, then `betweenAttempts` (the concurrent transaction
// that won the conflict) may change the database, then the function runs for real. A function
// that keeps anything of its first attempt answers with it.
#pragma once

#include <functional>

#include "server/store/Store.h"

namespace dtserver::testing {

class RerunningStore : public Store {
 public:
  explicit RerunningStore(Store& inner) : mInner(inner) {}

  std::function<void(Store&)> betweenAttempts;

  Status read(const TxFn& fn) override { return twice(fn, false); }
  Status write(const TxFn& fn) override { return twice(fn, true); }
  std::string kind() const override { return mInner.kind(); }

 private:
  Status twice(const TxFn& fn, bool writing) {
    // The first attempt's changes go with the rollback that an error answer causes.
    (void)mInner.write([&](Tx& tx) -> Status {
      (void)fn(tx);
      return Status::error(Code::Conflict, "rolled back: the function runs again");
    });
    if (betweenAttempts) betweenAttempts(mInner);
    return writing ? mInner.write(fn) : mInner.read(fn);
  }

  Store& mInner;
};

}  // namespace dtserver::testing
