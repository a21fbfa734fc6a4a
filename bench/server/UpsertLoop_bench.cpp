// The baseline for the server's durable writes: a plain loop of one-transaction upserts of a
// 1.5 KiB record, with the same durability setting as the server, on the disk given by
// DT_BENCH_DIR (SQLite) or the database given by DANCETILES_BENCH_PG (PostgreSQL).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <pqxx/pqxx>
#include <string>

namespace {

// Every write changes the record: SQLite skips the commit of a row rewritten with equal bytes.
std::string record(int64_t n) { return "{\"n\":" + std::to_string(n) + ",\"pad\":\"" + std::string(1470, 'x') + "\"}"; }
constexpr int kKeys = 64;

void sqliteUpsertLoop(benchmark::State& state) {
  const char* dir = std::getenv("DT_BENCH_DIR");
  const std::string path = std::string(dir ? dir : "/tmp") + "/upsert-loop.sqlite";
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE nodes (path TEXT PRIMARY KEY, owner TEXT NOT NULL, value TEXT)", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO nodes (path, owner, value) VALUES (?1, 'a', ?2) ON CONFLICT (path) DO UPDATE SET "
                     "value = excluded.value",
                     -1, &stmt, nullptr);
  int64_t i = 0;
  for (auto _ : state) {
    const std::string key = "PlayData/K" + std::to_string(i++ % kKeys);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const std::string value = record(i);
    sqlite3_bind_text(stmt, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(stmt);
  }
  state.SetItemsProcessed(state.iterations());
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}
BENCHMARK(sqliteUpsertLoop)->UseRealTime()->MinTime(5);

void postgresUpsertLoop(benchmark::State& state) {
  const char* url = std::getenv("DANCETILES_BENCH_PG");
  if (!url) {
    state.SkipWithError("DANCETILES_BENCH_PG is not set");
    for (auto _ : state) {
    }
    return;
  }
  pqxx::connection c(url);
  {
    pqxx::work w(c);
    w.exec("CREATE TABLE IF NOT EXISTS loop_nodes (path TEXT PRIMARY KEY, owner TEXT NOT NULL, value TEXT)");
    w.commit();
  }
  c.prepare("upsert",
            "INSERT INTO loop_nodes (path, owner, value) VALUES ($1, 'a', $2) ON CONFLICT (path) DO UPDATE SET "
            "value = excluded.value");
  int64_t i = 0;
  for (auto _ : state) {
    pqxx::work w(c);
    w.exec_prepared("upsert", "PlayData/K" + std::to_string(i % kKeys), record(i));
    ++i;
    w.commit();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(postgresUpsertLoop)->UseRealTime()->MinTime(5);

}  // namespace

BENCHMARK_MAIN();
