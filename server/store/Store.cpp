/*
 * Turns the configured address into an open store and reads integers out of text cells. The prefix
 * of the address picks the engine, and a failed open comes back as that engine's own status.
 */
#include "server/store/Store.h"

#include <charconv>

#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"

namespace dtserver {

// NULL, text without a leading number and a value beyond int64_t give the fallback; trailing text
// is ignored, so "12abc" gives 12.
int64_t cellInt(const Cell& c, int64_t fallback) {
  if (!c) return fallback;
  int64_t v = fallback;
  auto [ptr, ec] = std::from_chars(c->data(), c->data() + c->size(), v);
  if (ec != std::errc()) return fallback;
  return v;
}

Result<std::unique_ptr<Store>> openStore(const StoreConfig& config) {
  const std::string& url = config.url;
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    auto pg = PostgresStore::open(url, config.poolSize);
    if (!pg) return pg.status();
    return std::unique_ptr<Store>(std::move(pg.value()));
  }
  // Only SQLite and PostgreSQL: another scheme is a mistake, never a file name.
  if (auto scheme = url.find("://"); scheme != std::string::npos && url.rfind("sqlite:", 0) != 0)
    return badRequest("unknown database scheme " + url.substr(0, scheme) + ": use sqlite:PATH or postgresql://…");
  // Both "sqlite:a.db" and "a.db" give the path "a.db".
  std::string path = url.rfind("sqlite:", 0) == 0 ? url.substr(7) : url;
  if (path.empty()) return badRequest("the SQLite database needs a file path (sqlite:PATH)");
  auto lite = SqliteStore::open(path, config.busyTimeoutMs);
  if (!lite) return lite.status();
  return std::unique_ptr<Store>(std::move(lite.value()));
}

}  // namespace dtserver
