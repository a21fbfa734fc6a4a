#include "server/store/PostgresStore.h"

#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <vector>

#include "server/core/ServerLog.h"
#include "server/store/Schema.h"

namespace dtserver {
namespace {

// Serialisation failures, deadlocks and a lost race on a unique key are worth running again.
bool isRetryable(const pqxx::sql_error& e) {
  const std::string& state = e.sqlstate();
  return state == "40001" || state == "40P01" || state == "23505";
}

class PgTx : public Tx {
 public:
  explicit PgTx(pqxx::work& w) : mWork(w) {}

  Result<Rows> query(std::string_view sql, const std::vector<Param>& params) override {
    // Errors propagate as exceptions to PostgresStore::run, which owns the transaction: after an
    // error PostgreSQL refuses every further statement of it anyway.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
    pqxx::result r = mWork.exec_params(std::string(sql), pqxx::prepare::make_dynamic_params(values));
    Rows rows;
    rows.reserve(r.size());
    for (const auto& row : r) {
      Row out;
      out.reserve(row.size());
      for (const auto& field : row) {
        if (field.is_null())
          out.emplace_back(std::nullopt);
        else
          out.emplace_back(std::string(field.c_str(), field.size()));
      }
      rows.push_back(std::move(out));
    }
    return rows;
  }
  bool isPostgres() const override { return true; }

 private:
  pqxx::work& mWork;
};

constexpr int kAttempts = 8;

}  // namespace

struct PostgresStore::Impl {
  std::string url;
  size_t poolSize = 32;
  std::mutex mutex;
  std::condition_variable available;
  std::vector<std::unique_ptr<pqxx::connection>> idle;
  size_t open = 0;

  // A connection from the pool, or a new one while the pool has room; waits otherwise.
  Result<std::unique_ptr<pqxx::connection>> take() {
    {
      std::unique_lock lock(mutex);
      available.wait(lock, [&] { return !idle.empty() || open < poolSize; });
      if (!idle.empty()) {
        auto c = std::move(idle.back());
        idle.pop_back();
        return c;
      }
      ++open;
    }
    try {
      auto c = std::make_unique<pqxx::connection>(url);
      // No request may hang on a slow statement or a held lock for longer than the game waits
      // for its answer (10 s); past these the request fails with 503 and can be retried.
      pqxx::nontransaction setup(*c);
      setup.exec("SET statement_timeout = 5000; SET lock_timeout = 4000");
      return c;
    } catch (const std::exception& e) {
      release(nullptr);
      return unavailable(std::string("cannot connect to PostgreSQL: ") + firstLine(e.what()));
    }
  }

  // Puts a healthy connection back; a broken one (nullptr) only frees its place.
  void release(std::unique_ptr<pqxx::connection> c) {
    {
      std::lock_guard lock(mutex);
      if (c && c->is_open())
        idle.push_back(std::move(c));
      else
        --open;
    }
    available.notify_one();
  }

  static std::string firstLine(const char* text) {
    std::string s(text);
    auto nl = s.find('\n');
    return nl == std::string::npos ? s : s.substr(0, nl);
  }
};

PostgresStore::PostgresStore(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}
PostgresStore::~PostgresStore() = default;

Result<std::unique_ptr<PostgresStore>> PostgresStore::open(const std::string& url, int poolSize) {
  auto impl = std::make_unique<Impl>();
  impl->url = url;
  impl->poolSize = static_cast<size_t>(poolSize > 0 ? poolSize : 1);
  std::unique_ptr<PostgresStore> store(new PostgresStore(std::move(impl)));
  if (auto st = store->write(createSchema); !st) return st;
  return store;
}

Status PostgresStore::read(const TxFn& fn) { return run(fn, false); }
Status PostgresStore::write(const TxFn& fn) { return run(fn, true); }

Status PostgresStore::run(const TxFn& fn, bool writing) {
  Status last;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    auto conn = mImpl->take();
    if (!conn) return conn.status();
    std::unique_ptr<pqxx::connection> c = std::move(conn.value());
    try {
      pqxx::work w(*c);
      PgTx tx(w);
      Status st = fn(tx);
      if (st && writing)
        w.commit();
      else
        w.abort();
      mImpl->release(std::move(c));
      return st;
    } catch (const pqxx::broken_connection& e) {
      // A pooled connection that the database dropped (a restart, a fail-over) fails on first
      // use; the transaction it held was rolled back, so run it again on a fresh connection. If
      // the database is really away, connecting fails and the caller hears "unavailable".
      mImpl->release(nullptr);
      last = unavailable(std::string("PostgreSQL connection lost: ") + Impl::firstLine(e.what()));
      continue;
    } catch (const pqxx::in_doubt_error& e) {
      // The commit may or may not have happened; the client's retry decides (writes are
      // idempotent or guarded by their own state).
      mImpl->release(nullptr);
      return unavailable(std::string("PostgreSQL commit in doubt: ") + Impl::firstLine(e.what()));
    } catch (const pqxx::sql_error& e) {
      bool healthy = c->is_open();
      mImpl->release(healthy ? std::move(c) : nullptr);
      if (!healthy) return unavailable(std::string("PostgreSQL failed: ") + Impl::firstLine(e.what()));
      if (isRetryable(e)) {
        last = Status::error(Code::Conflict, Impl::firstLine(e.what()));
        continue;
      }
      const std::string& state = e.sqlstate();
      // Class 53 (out of resources), 57 (shut down, or a statement past its time), 08 (connection)
      // and a lock wait past its time are the database being away or overloaded.
      if (state.rfind("53", 0) == 0 || state.rfind("57", 0) == 0 || state.rfind("08", 0) == 0 || state == "55P03")
        return unavailable(std::string("PostgreSQL unavailable: ") + Impl::firstLine(e.what()));
      return internalError(std::string("PostgreSQL query failed: ") + Impl::firstLine(e.what()));
    } catch (const std::exception& e) {
      mImpl->release(c->is_open() ? std::move(c) : nullptr);
      return internalError(std::string("PostgreSQL operation failed: ") + Impl::firstLine(e.what()));
    }
  }
  return unavailable("the transaction did not go through: " + last.message());
}

}  // namespace dtserver
