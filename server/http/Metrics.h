// Request counts and latency per function and database errors, kept in atomics (no lock on the
// request path) and written out in the Prometheus text format. The counters are spread over a
// few shards picked per thread, so threads on different cores do not fight over one cache line.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace dtserver {

enum class Fn : int {
  LatestVersion,
  Date,
  AuthDevice,
  GenerateUniqueCode,
  IssueCoupon,
  ConfirmCoupon,
  DbGet,
  DbPut,
  DbPatch,
  DbDelete,
  LeaderboardPost,
  LeaderboardGet,
  Profile,
  Healthz,
  Metrics,
  Other,
  Count
};

class Metrics {
 public:
  void record(Fn fn, int httpStatus, double seconds);
  void databaseError() { mDbErrors.fetch_add(1, std::memory_order_relaxed); }
  std::string prometheusText() const;

  static constexpr std::array<double, 14> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,    0.25,  0.5,    1,     2.5,  5,    10};
  static constexpr std::array<int, 14> kStatuses = {200, 400, 401, 403, 404, 405, 413, 415, 417, 429, 431, 500, 503, 0};

 private:
  struct PerFn {
    std::array<std::atomic<uint64_t>, kStatuses.size()> byStatus{};
    std::array<std::atomic<uint64_t>, kBuckets.size() + 1> buckets{};
    std::atomic<uint64_t> micros{0};
  };
  static constexpr size_t kShards = 16;
  struct alignas(64) Shard {
    std::array<PerFn, static_cast<size_t>(Fn::Count)> fns;
  };
  std::array<Shard, kShards> mShards;
  std::atomic<uint64_t> mDbErrors{0};
};

}  // namespace dtserver
