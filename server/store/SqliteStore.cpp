#include "server/store/SqliteStore.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/core/ServerLog.h"
#include "server/store/Schema.h"

namespace dtserver {
namespace {

// Lock and I/O trouble is the database being unavailable (503, try later); anything else is a
// fault in our SQL.
Status sqliteError(sqlite3* db, int rc, std::string_view what) {
  std::string msg = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
      primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PROTOCOL ||
      primary == SQLITE_NOMEM)
    return unavailable(msg);
  return internalError(msg);
}

class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    for (auto& [sql, stmt] : mStatements) sqlite3_finalize(stmt);
    if (mDb) sqlite3_close_v2(mDb);
  }

  // `abandon`, once true, ends every wait for a lock at once.
  Status open(const std::string& path, int busyTimeoutMs, bool writer, const std::atomic<bool>* abandon) {
    int rc = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return sqliteError(mDb, rc, "cannot open the database " + path);
    mBusyTimeoutMs = busyTimeoutMs;
    mAbandon = abandon;
    sqlite3_busy_handler(mDb, &Connection::onBusy, this);
    sqlite3_extended_result_codes(mDb, 1);
    if (writer) {
      if (auto st = execSimple("PRAGMA journal_mode=WAL"); !st) return st;
    } else {
      if (auto st = execSimple("PRAGMA query_only=1"); !st) return st;
    }
    // FULL: the WAL is flushed at every commit, so an acknowledged write survives power loss.
    return execSimple("PRAGMA synchronous=FULL");
  }

  sqlite3* handle() const { return mDb; }

  // SQLite's own time-out, in steps short enough that a stopping server is not held up by a lock.
  static int onBusy(void* self, int attempts) {
    auto* c = static_cast<Connection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempts == 0) c->mBusySince = now;
    if (c->mAbandon && c->mAbandon->load(std::memory_order_acquire)) return 0;
    if (now - c->mBusySince >= std::chrono::milliseconds(c->mBusyTimeoutMs)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(attempts < 10 ? 1 : 5));
    return 1;
  }

  Status execSimple(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(mDb, sql, nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) return sqliteError(mDb, rc, sql);
    return Status::ok();
  }

  Result<Rows> query(std::string_view sql, const std::vector<Param>& params) {
    sqlite3_stmt* stmt = nullptr;
    auto it = mStatements.find(std::string(sql));
    if (it != mStatements.end()) {
      stmt = it->second;
    } else {
      int rc = sqlite3_prepare_v3(mDb, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                  nullptr);
      if (rc != SQLITE_OK) return sqliteError(mDb, rc, "prepare");
      mStatements.emplace(std::string(sql), stmt);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
      std::string name = "$" + std::to_string(i + 1);
      int index = sqlite3_bind_parameter_index(stmt, name.c_str());
      if (index == 0) continue;
      if (params[i])
        sqlite3_bind_text(stmt, index, params[i]->data(), static_cast<int>(params[i]->size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(stmt, index);
    }
    Rows rows;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        Status st = sqliteError(mDb, rc, "query");
        sqlite3_reset(stmt);
        return st;
      }
      const int n = sqlite3_column_count(stmt);
      Row row;
      row.reserve(static_cast<size_t>(n));
      for (int c = 0; c < n; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.emplace_back(std::nullopt);
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
  }

 private:
  sqlite3* mDb = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> mStatements;
  int mBusyTimeoutMs = 5000;
  const std::atomic<bool>* mAbandon = nullptr;
  std::chrono::steady_clock::time_point mBusySince;
};

class SqliteTx : public Tx {
 public:
  explicit SqliteTx(Connection& c) : mConn(c) {}
  Result<Rows> query(std::string_view sql, const std::vector<Param>& params) override {
    return mConn.query(sql, params);
  }
  bool isPostgres() const override { return false; }

 private:
  Connection& mConn;
};

struct Job {
  const TxFn* fn = nullptr;
  Status result;
  bool done = false;
};

// Runs `fn`, turning an exception from a library into a failure of this one job.
Status runGuarded(const TxFn& fn, Tx& tx) {
  try {
    return fn(tx);
  } catch (const std::exception& e) {
    return internalError(std::string("write failed: ") + e.what());
  }
}

constexpr size_t kMaxBatch = 512;
constexpr int kCheckpointPages = 1000;

}  // namespace

struct SqliteStore::Impl {
  std::string path;
  int busyTimeoutMs = 5000;
  std::atomic<bool> abandonWaits{false};
  Connection writer;

  std::mutex readersMutex;
  std::vector<std::unique_ptr<Connection>> idleReaders;

  std::mutex queueMutex;
  std::condition_variable workReady;
  std::condition_variable jobsDone;
  std::deque<Job*> queue;
  bool stopping = false;
  std::thread writerThread;
  std::atomic<uint64_t> commits{0};
  std::atomic<uint64_t> writes{0};

  // Checkpoints (copying the WAL back into the database file) run on their own thread and
  // connection, so the writer's commits never wait for one.
  Connection checkpointConn;
  std::thread checkpointThread;
  std::mutex checkpointMutex;
  std::condition_variable checkpointWanted;
  bool checkpointDue = false;
  bool checkpointStop = false;

  static int onWalCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) {
      auto* impl = static_cast<Impl*>(self);
      {
        std::lock_guard lock(impl->checkpointMutex);
        impl->checkpointDue = true;
      }
      impl->checkpointWanted.notify_one();
    }
    return SQLITE_OK;
  }

  void checkpointLoop() {
    for (;;) {
      {
        std::unique_lock lock(checkpointMutex);
        checkpointWanted.wait(lock, [&] { return checkpointDue || checkpointStop; });
        if (checkpointStop) return;
        checkpointDue = false;
      }
      int logPages = 0, done = 0;
      int rc = sqlite3_wal_checkpoint_v2(checkpointConn.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &done);
      if (rc != SQLITE_OK && rc != SQLITE_BUSY) logError(std::string("a checkpoint failed: ") + sqlite3_errstr(rc));
    }
  }

  void writerLoop() {
    std::vector<Job*> batch;
    for (;;) {
      {
        std::unique_lock lock(queueMutex);
        workReady.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty()) return;
        while (!queue.empty() && batch.size() < kMaxBatch) {
          batch.push_back(queue.front());
          queue.pop_front();
        }
      }
      runBatch(batch);
      {
        std::lock_guard lock(queueMutex);
        for (Job* job : batch) job->done = true;
      }
      jobsDone.notify_all();
      batch.clear();
    }
  }

  void runBatch(const std::vector<Job*>& batch) {
    if (auto st = writer.execSimple("BEGIN IMMEDIATE"); !st) {
      for (Job* job : batch) job->result = st;
      return;
    }
    SqliteTx tx(writer);
    for (Job* job : batch) {
      if (auto sp = writer.query("SAVEPOINT job", {}); !sp) {
        job->result = sp.status();
        continue;
      }
      job->result = runGuarded(*job->fn, tx);
      if (!job->result) (void)writer.query("ROLLBACK TO job", {});
      (void)writer.query("RELEASE job", {});
    }
    if (auto st = writer.execSimple("COMMIT"); !st) {
      (void)writer.execSimple("ROLLBACK");
      logError("a group commit failed: " + st.message());
      for (Job* job : batch)
        if (job->result) job->result = st;
      return;
    }
    commits.fetch_add(1, std::memory_order_relaxed);
    writes.fetch_add(batch.size(), std::memory_order_relaxed);
  }

  std::unique_ptr<Connection> takeReader(Status& st) {
    {
      std::lock_guard lock(readersMutex);
      if (!idleReaders.empty()) {
        auto c = std::move(idleReaders.back());
        idleReaders.pop_back();
        return c;
      }
    }
    auto c = std::make_unique<Connection>();
    st = c->open(path, busyTimeoutMs, false, &abandonWaits);
    if (!st) return nullptr;
    return c;
  }

  void giveBack(std::unique_ptr<Connection> c) {
    std::lock_guard lock(readersMutex);
    idleReaders.push_back(std::move(c));
  }
};

SqliteStore::SqliteStore(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

SqliteStore::~SqliteStore() {
  {
    std::lock_guard lock(mImpl->queueMutex);
    mImpl->stopping = true;
  }
  mImpl->workReady.notify_all();
  if (mImpl->writerThread.joinable()) mImpl->writerThread.join();
  {
    std::lock_guard lock(mImpl->checkpointMutex);
    mImpl->checkpointStop = true;
  }
  mImpl->checkpointWanted.notify_all();
  if (mImpl->checkpointThread.joinable()) mImpl->checkpointThread.join();
}

Result<std::unique_ptr<SqliteStore>> SqliteStore::open(const std::string& path, int busyTimeoutMs) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->busyTimeoutMs = busyTimeoutMs;
  std::error_code ec;
  auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) return unavailable("cannot create the data folder " + folder.string() + ": " + ec.message());
  if (auto st = impl->writer.open(path, busyTimeoutMs, true, &impl->abandonWaits); !st) return st;
  if (auto st = impl->writer.execSimple("BEGIN IMMEDIATE"); !st) return st;
  SqliteTx tx(impl->writer);
  if (auto st = createSchema(tx); !st) {
    (void)impl->writer.execSimple("ROLLBACK");
    return st;
  }
  if (auto st = impl->writer.execSimple("COMMIT"); !st) return st;
  if (auto st = impl->checkpointConn.open(path, busyTimeoutMs, true, &impl->abandonWaits); !st) return st;
  Impl* raw = impl.get();
  sqlite3_wal_hook(impl->writer.handle(), &Impl::onWalCommit, raw);  // replaces the automatic checkpoint
  impl->checkpointThread = std::thread([raw] { raw->checkpointLoop(); });
  impl->writerThread = std::thread([raw] { raw->writerLoop(); });
  return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
}

std::string SqliteStore::metricsText() const {
  return "# HELP dancetiles_sqlite_commits_total Group commits (one disk flush each).\n"
         "# TYPE dancetiles_sqlite_commits_total counter\n"
         "dancetiles_sqlite_commits_total " +
         std::to_string(mImpl->commits.load()) +
         "\n# HELP dancetiles_sqlite_writes_total Write transactions carried by those commits.\n"
         "# TYPE dancetiles_sqlite_writes_total counter\n"
         "dancetiles_sqlite_writes_total " +
         std::to_string(mImpl->writes.load()) + "\n";
}

Status SqliteStore::read(const TxFn& fn) {
  Status st;
  auto conn = mImpl->takeReader(st);
  if (!conn) return st;
  // A read transaction gives every query of `fn` the same snapshot.
  if (auto begin = conn->query("BEGIN", {}); !begin) return begin.status();
  SqliteTx tx(*conn);
  Status result = runGuarded(fn, tx);
  (void)conn->query("COMMIT", {});
  mImpl->giveBack(std::move(conn));
  return result;
}

void SqliteStore::abandonLockWaits() { mImpl->abandonWaits.store(true, std::memory_order_release); }

Status SqliteStore::write(const TxFn& fn) {
  Job job;
  job.fn = &fn;
  std::unique_lock lock(mImpl->queueMutex);
  if (mImpl->stopping) return unavailable("the store is shutting down");
  mImpl->queue.push_back(&job);
  mImpl->workReady.notify_one();
  mImpl->jobsDone.wait(lock, [&] { return job.done; });
  return job.result;
}

}  // namespace dtserver
