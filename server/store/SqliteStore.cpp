#include "server/store/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/core/ServerLog.h"
#include "server/store/DeferredSyncVfs.h"
#include "server/store/Schema.h"

namespace dtserver {
namespace {

// Lock and I/O trouble is the database being unavailable (503, try later); anything else is a
// fault in our SQL.
Status sqliteError(sqlite3* db, int rc, std::string_view what) {
  std::string msg = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY.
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
    for (auto& [sql, st] : mStatements) sqlite3_finalize(st.stmt);
    if (mDb) sqlite3_close_v2(mDb);
  }

  // `abandon`, once true, ends every wait for a lock at once.
  // `vfs`: the file system to open it on (null: SQLite's default).
  Status open(const std::string& path, int busyTimeoutMs, bool writer, const std::atomic<bool>* abandon,
              const char* vfs = nullptr) {
    int rc = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             vfs);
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
    // FULL: the WAL is flushed at every commit, so an acknowledged write survives power loss (the
    // writer's commits are flushed by the store's flusher before they are acknowledged).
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
    auto it = mStatements.find(sql);
    if (it == mStatements.end()) {
      sqlite3_stmt* prepared = nullptr;
      int rc = sqlite3_prepare_v3(mDb, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
                                  nullptr);
      if (rc != SQLITE_OK) return sqliteError(mDb, rc, "prepare");
      // Where "$1", "$2", ... stand in the statement, found once: SQLite numbers them in the
      // order they first appear.
      Statement st{prepared, {}};
      for (int n = 1;; ++n) {
        const std::string name = "$" + std::to_string(n);
        const int index = sqlite3_bind_parameter_index(prepared, name.c_str());
        if (index == 0 && n > sqlite3_bind_parameter_count(prepared)) break;
        st.slots.push_back(index);
      }
      it = mStatements.emplace(std::string(sql), std::move(st)).first;
    }
    sqlite3_stmt* stmt = it->second.stmt;
    const std::vector<int>& slots = it->second.slots;
    // The statement reads the parameters in place (no copy); its bindings are cleared before
    // they go out of scope.
    struct Unbind {
      sqlite3_stmt* s;
      ~Unbind() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } unbind{stmt};
    for (size_t i = 0; i < params.size() && i < slots.size(); ++i) {
      const int index = slots[i];
      if (index == 0) continue;
      if (params[i])
        sqlite3_bind_text(stmt, index, params[i]->data(), static_cast<int>(params[i]->size()), SQLITE_STATIC);
      else
        sqlite3_bind_null(stmt, index);
    }
    Rows rows;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return sqliteError(mDb, rc, "query");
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
    return rows;
  }

 private:
  sqlite3* mDb = nullptr;
  struct Statement {
    sqlite3_stmt* stmt;
    std::vector<int> slots;  // the bind index of parameter $n at n - 1 (0: not in the statement)
  };
  // Found by the statement's text without copying it.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Statement, TextHash, std::equal_to<>> mStatements;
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

// A write waiting for its batch's commit. Each has its own signal: one commit wakes only the
// writes it carried, not every thread that waits for a later one. A write whose caller does not
// wait owns its function and hears its end through `then` instead (and the job is freed after).
struct Job {
  const TxFn* fn = nullptr;
  Status result;
  std::binary_semaphore done{0};
  TxFn owned;
  Store::WriteDone then;

  void finish() {
    if (!then) return done.release();
    auto callback = std::move(then);
    Status st = std::move(result);
    delete this;
    callback(std::move(st));
  }
};

// Runs `fn`, turning an exception from a library into a failure of this one job.
Status runGuarded(const TxFn& fn, Tx& tx) {
  try {
    return fn(tx);
  } catch (const std::exception& e) {
    return internalError(std::string("write failed: ") + e.what());
  }
}

// Makes the log's written frames durable; 0, or the errno of the failure.
int flushLog(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

constexpr size_t kMaxBatch = 512;
// Batches committed but not yet flushed: the writer goes on with the next while the flush of the
// earlier ones runs, and stops taking work when this many wait for one flush.
constexpr size_t kMaxUnflushed = 4096;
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
  std::deque<Job*> queue;
  bool stopping = false;
  std::thread writerThread;
  std::atomic<uint64_t> commits{0};
  std::atomic<uint64_t> writes{0};
  std::atomic<uint64_t> flushes{0};

  // Durability without holding the writer: the writer's connection leaves its commits' flushes
  // of the WAL to the flusher (see DeferredSyncVfs), which makes every commit so far durable with
  // one fdatasync before the writes it carried are acknowledged. A write is answered only once its
  // commit is on the disk, as with a flush per commit, while the next batch is already written.
  int walFd = -1;
  std::mutex flushMutex;
  std::condition_variable flushWanted, flushRoom;
  std::vector<Job*> unflushed;
  bool writerDone = false;
  std::thread flusherThread;

  ~Impl() {
    if (walFd >= 0) ::close(walFd);
  }

  // Checkpoints (copying the WAL back into the database file) run on their own thread and
  // connection, so the writer's commits never wait for one.
  Connection checkpointConn;
  std::thread checkpointThread;
  std::mutex checkpointMutex;
  std::condition_variable checkpointWanted;
  bool checkpointDue = false;
  bool checkpointStop = false;

  // SQLite calls this on the writer thread after a commit, with the number of pages now in the
  // WAL. It only raises a flag, so the commit is not held up by the copying.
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
        // Cleared before the checkpoint starts, so a commit that asks during the copying causes
        // another round. Several requests in that time merge into one.
        checkpointDue = false;
      }
      int logPages = 0, done = 0;
      // PASSIVE copies what it can without waiting for readers or the writer. Whatever stays
      // behind, also after SQLITE_BUSY, is left to a later round, since the next commit that finds
      // the WAL long asks again.
      int rc = sqlite3_wal_checkpoint_v2(checkpointConn.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &done);
      if (rc != SQLITE_OK && rc != SQLITE_BUSY) logError(std::string("a checkpoint failed: ") + sqlite3_errstr(rc));
    }
  }

  void handToFlusher(const std::vector<Job*>& batch) {
    std::unique_lock lock(flushMutex);
    flushRoom.wait(lock, [&] { return unflushed.size() < kMaxUnflushed; });
    unflushed.insert(unflushed.end(), batch.begin(), batch.end());
    flushWanted.notify_one();
  }

  void flusherLoop() {
    std::vector<Job*> carried;
    for (;;) {
      {
        std::unique_lock lock(flushMutex);
        flushWanted.wait(lock, [&] { return writerDone || !unflushed.empty(); });
        if (unflushed.empty()) return;
        carried.swap(unflushed);
      }
      flushRoom.notify_one();
      if (const int error = flushLog(walFd); error != 0) {
        // The commits may not be on the disk: their writers hear so and try again.
        const Status failed = unavailable(std::string("the database could not be flushed: ") + std::strerror(error));
        logError(failed.message());
        for (Job* job : carried)
          if (job->result) job->result = failed;
      } else {
        flushes.fetch_add(1, std::memory_order_relaxed);
      }
      for (Job* job : carried) job->finish();
      carried.clear();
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
      handToFlusher(batch);
      batch.clear();
    }
  }

  void runBatch(const std::vector<Job*>& batch) {
    // IMMEDIATE takes the write lock up front. If another process holds it past the timeout, the
    // whole batch gets that error before any function has run.
    if (auto st = writer.execSimple("BEGIN IMMEDIATE"); !st) {
      for (Job* job : batch) job->result = st;
      return;
    }
    SqliteTx tx(writer);
    for (Job* job : batch) {
      // Sent through query() rather than execSimple(), so the statement is prepared once and
      // reused for later jobs.
      if (auto sp = writer.query("SAVEPOINT job", {}); !sp) {
        job->result = sp.status();
        continue;
      }
      job->result = runGuarded(*job->fn, tx);
      // ROLLBACK TO undoes the job's changes but leaves the savepoint open; the RELEASE that
      // follows closes it in both cases.
      if (!job->result) (void)writer.query("ROLLBACK TO job", {});
      (void)writer.query("RELEASE job", {});
    }
    if (auto st = writer.execSimple("COMMIT"); !st) {
      (void)writer.execSimple("ROLLBACK");
      logError("a group commit failed: " + st.message());
      // Jobs that had succeeded lose their changes with the commit and get its error; those that
      // had already failed keep their own reason.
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

  // The connection must be outside a transaction, because the next read() starts with BEGIN.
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
    std::lock_guard lock(mImpl->flushMutex);
    mImpl->writerDone = true;
  }
  mImpl->flushWanted.notify_all();
  if (mImpl->flusherThread.joinable()) mImpl->flusherThread.join();
  {
    std::lock_guard lock(mImpl->checkpointMutex);
    mImpl->checkpointStop = true;
  }
  mImpl->checkpointWanted.notify_all();
  if (mImpl->checkpointThread.joinable()) mImpl->checkpointThread.join();
}

// SQLite's count of its own memory takes one lock, shared by every connection, around each
// allocation: with a pool of readers and the writer busy at once it is the store's hottest lock,
// and nothing reads the count. It can be turned off only before SQLite starts.
static void startSqliteWithoutMemoryCounts() {
  static const bool started = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return sqlite3_initialize() == SQLITE_OK;
  }();
  (void)started;
}

Result<std::unique_ptr<SqliteStore>> SqliteStore::open(const std::string& path, int busyTimeoutMs) {
  startSqliteWithoutMemoryCounts();
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->busyTimeoutMs = busyTimeoutMs;
  std::error_code ec;
  auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) return unavailable("cannot create the data folder " + folder.string() + ": " + ec.message());
  if (auto st = impl->writer.open(path, busyTimeoutMs, true, &impl->abandonWaits, deferredSyncVfs()); !st) return st;
  if (auto st = impl->writer.execSimple("BEGIN IMMEDIATE"); !st) return st;
  SqliteTx tx(impl->writer);
  if (auto st = createSchema(tx); !st) {
    (void)impl->writer.execSimple("ROLLBACK");
    return st;
  }
  if (auto st = impl->writer.execSimple("COMMIT"); !st) return st;
  // The WAL exists from the first commit on and stays while the writer's connection is open.
  impl->walFd = ::open((path + "-wal").c_str(), O_RDWR | O_CLOEXEC);
  if (impl->walFd < 0) return unavailable("cannot open the write-ahead log of " + path + ": " + std::strerror(errno));
  if (const int error = flushLog(impl->walFd); error != 0)
    return unavailable("cannot flush the write-ahead log of " + path + ": " + std::strerror(error));
  if (auto st = impl->checkpointConn.open(path, busyTimeoutMs, true, &impl->abandonWaits); !st) return st;
  Impl* raw = impl.get();
  sqlite3_wal_hook(impl->writer.handle(), &Impl::onWalCommit, raw);  // replaces the automatic checkpoint
  impl->checkpointThread = std::thread([raw] { raw->checkpointLoop(); });
  impl->flusherThread = std::thread([raw] { raw->flusherLoop(); });
  impl->writerThread = std::thread([raw] { raw->writerLoop(); });
  return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
}

std::string SqliteStore::metricsText() const {
  return "# HELP dancetiles_sqlite_commits_total Group commits of the writer's batches.\n"
         "# TYPE dancetiles_sqlite_commits_total counter\n"
         "dancetiles_sqlite_commits_total " +
         std::to_string(mImpl->commits.load()) +
         "\n# HELP dancetiles_sqlite_writes_total Write transactions carried by those commits.\n"
         "# TYPE dancetiles_sqlite_writes_total counter\n"
         "dancetiles_sqlite_writes_total " +
         std::to_string(mImpl->writes.load()) +
         "\n# HELP dancetiles_sqlite_flushes_total Flushes of the write-ahead log, each making every commit before it durable.\n"
         "# TYPE dancetiles_sqlite_flushes_total counter\n"
         "dancetiles_sqlite_flushes_total " +
         std::to_string(mImpl->flushes.load()) + "\n";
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
  {
    std::lock_guard lock(mImpl->queueMutex);
    if (mImpl->stopping) return unavailable("the store is shutting down");
    mImpl->queue.push_back(&job);
  }
  mImpl->workReady.notify_one();
  job.done.acquire();
  return job.result;
}

void SqliteStore::writeThen(TxFn fn, WriteDone done) {
  auto* job = new Job;
  job->owned = std::move(fn);
  job->fn = &job->owned;
  job->then = std::move(done);
  {
    std::lock_guard lock(mImpl->queueMutex);
    if (mImpl->stopping) {
      job->result = unavailable("the store is shutting down");
      return job->finish();
    }
    mImpl->queue.push_back(job);
  }
  mImpl->workReady.notify_one();
}

}  // namespace dtserver
