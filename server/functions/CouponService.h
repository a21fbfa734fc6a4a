// Coupons: campaigns of one shared code (redeemable once per player, up to a number of players)
// or batches of single-use codes. Redemption is two steps, each one transaction: issue reserves a
// slot for the player, confirm spends it and hands out the rewards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/Clock.h"
#include "server/store/Store.h"

namespace dtserver {

struct Rewards {
  int64_t celeb = 0;
  int64_t change = 0;
  int64_t refresh = 0;
  int64_t ban = 0;
};

struct CouponAnswer {
  std::string code;  // one of the "COUPON_…" result codes
  std::optional<Rewards> rewards;
};

struct CampaignTerms {
  Rewards rewards;
  std::optional<int64_t> startsMs;
  std::optional<int64_t> expiresMs;  // first instant at which the code no longer works
  int64_t maxUses = 0;               // players per code; 0 means no limit
};

struct CouponInfo {
  std::string code;
  std::string campaign;
  std::string kind;  // "shared" or "batch"
  std::string label;
  CampaignTerms terms;
  bool disabled = false;
  int64_t confirmed = 0;
  int64_t liveReservations = 0;
};

class CouponService {
 public:
  CouponService(Store& store, NowFn now, int64_t reservationTtlMs)
      : mStore(store), mNow(std::move(now)), mTtlMs(reservationTtlMs) {}

  // `redemptionId` (optional, 32 hex digits) names one redemption as the game keeps it until an
  // answer arrives: a confirm repeated with the same id (its answer was lost) gets the original
  // "COUPON_CONFIRMED" and rewards once more, once; an issue with that id then answers
  // "COUPON_VALID" so the game reaches that confirm.
  Result<CouponAnswer> issue(const std::string& couponCode, const std::string& userCode,
                             const std::string& redemptionId = {});
  Result<CouponAnswer> confirm(const std::string& couponCode, const std::string& userCode,
                               const std::string& redemptionId = {});
  static bool isRedemptionId(const std::string& id);

  // Operator side.
  Status createShared(const std::string& code, const CampaignTerms& terms);
  Result<std::vector<std::string>> createBatch(const std::string& prefix, int count, const CampaignTerms& terms);
  Result<std::vector<CouponInfo>> list();
  Result<CouponInfo> show(const std::string& code);
  Status disable(const std::string& code);

  static Status checkCouponCode(const std::string& code);

 private:
  Result<CouponInfo> infoIn(Tx& tx, const std::string& code);
  Store& mStore;
  NowFn mNow;
  int64_t mTtlMs;
};

}  // namespace dtserver
