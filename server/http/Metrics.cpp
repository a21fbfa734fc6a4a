/*
 * Counts answered requests by function, status and duration, and renders the totals as Prometheus
 * text. record adds to counters in the calling thread's shard; prometheusText sums each counter
 * over the shards when it is asked. Both use relaxed atomics, so a report made under load may mix
 * counts from slightly different moments.
 */
#include "server/http/Metrics.h"

#include <cstdio>
#include <functional>
#include <thread>

namespace dtserver {
namespace {

// Indexed by the numeric value of Fn, so the order must follow the enum: Fn::LeaderboardPost is 10
// and kNames[10] is leaderboard_post. The static_assert below catches a missing name but not two
// swapped ones.
constexpr const char* kNames[] = {"latestVersion",   "date",           "auth_device", "generateUniqueCode",
                                  "issueCoupon",     "confirmCoupon",  "db_get",      "db_put",
                                  "db_patch",        "db_delete",      "leaderboard_post", "leaderboard_get",
                                  "profile",         "healthz",        "metrics",     "other"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Fn::Count));

}  // namespace

void Metrics::record(Fn fn, int httpStatus, double seconds) {
  // Worked out once per thread. Two threads can land on the same shard, which is why the counters
  // are still atomic.
  thread_local const size_t shard = std::hash<std::thread::id>()(std::this_thread::get_id()) % kShards;
  PerFn& f = mShards[shard].fns[static_cast<size_t>(fn)];
  size_t s = kStatuses.size() - 1;  // the last slot counts every other status
  for (size_t i = 0; i + 1 < kStatuses.size(); ++i)
    if (kStatuses[i] == httpStatus) s = i;
  f.byStatus[s].fetch_add(1, std::memory_order_relaxed);
  // Finds the first bound that is not below the duration: 0.003 s passes 0.0005, 0.001 and 0.0025
  // and lands in slot 3 (0.005); 12 s passes all 14 bounds and lands in the extra slot 14.
  size_t b = 0;
  while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
  f.buckets[b].fetch_add(1, std::memory_order_relaxed);
  f.micros.fetch_add(static_cast<uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string Metrics::prometheusText() const {
  std::string out;
  char line[256];
  out += "# HELP dancetiles_requests_total Requests answered, by function and HTTP status.\n";
  out += "# TYPE dancetiles_requests_total counter\n";
  constexpr size_t kFns = static_cast<size_t>(Fn::Count);
  auto sum = [this](auto pick) {
    uint64_t total = 0;
    for (const Shard& shard : mShards) total += pick(shard).load(std::memory_order_relaxed);
    return total;
  };
  for (size_t i = 0; i < kFns; ++i)
    for (size_t s = 0; s < kStatuses.size(); ++s) {
      uint64_t n = sum([&](const Shard& sh) -> const std::atomic<uint64_t>& { return sh.fns[i].byStatus[s]; });
      if (n == 0) continue;
      std::string status = kStatuses[s] ? std::to_string(kStatuses[s]) : "other";
      std::snprintf(line, sizeof line, "dancetiles_requests_total{function=\"%s\",status=\"%s\"} %llu\n", kNames[i],
                    status.c_str(), static_cast<unsigned long long>(n));
      out += line;
    }
  out += "# HELP dancetiles_request_duration_seconds Time to answer a request, by function.\n";
  out += "# TYPE dancetiles_request_duration_seconds histogram\n";
  for (size_t i = 0; i < kFns; ++i) {
    // A slot holds only its own requests, but the format wants running totals: slots of 2, 1 and 0
    // print as 2, 3 and 3.
    uint64_t cumulative = 0;
    for (size_t b = 0; b <= kBuckets.size(); ++b) {
      cumulative += sum([&](const Shard& sh) -> const std::atomic<uint64_t>& { return sh.fns[i].buckets[b]; });
      if (b < kBuckets.size())
        std::snprintf(line, sizeof line, "dancetiles_request_duration_seconds_bucket{function=\"%s\",le=\"%g\"} %llu\n",
                      kNames[i], kBuckets[b], static_cast<unsigned long long>(cumulative));
      else
        std::snprintf(line, sizeof line,
                      "dancetiles_request_duration_seconds_bucket{function=\"%s\",le=\"+Inf\"} %llu\n", kNames[i],
                      static_cast<unsigned long long>(cumulative));
      out += line;
    }
    std::snprintf(line, sizeof line, "dancetiles_request_duration_seconds_sum{function=\"%s\"} %.6f\n", kNames[i],
                  static_cast<double>(sum([&](const Shard& sh) -> const std::atomic<uint64_t>& {
                    return sh.fns[i].micros;
                  })) / 1e6);
    out += line;
    // Reuses the running total instead of summing again, so the count equals the +Inf bucket even
    // while other threads are recording.
    std::snprintf(line, sizeof line, "dancetiles_request_duration_seconds_count{function=\"%s\"} %llu\n", kNames[i],
                  static_cast<unsigned long long>(cumulative));
    out += line;
  }
  out += "# HELP dancetiles_database_errors_total Requests that failed because the database failed.\n";
  out += "# TYPE dancetiles_database_errors_total counter\n";
  std::snprintf(line, sizeof line, "dancetiles_database_errors_total %llu\n",
                static_cast<unsigned long long>(mDbErrors.load(std::memory_order_relaxed)));
  out += line;
  return out;
}

}  // namespace dtserver
