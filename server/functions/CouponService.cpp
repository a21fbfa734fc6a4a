/*
 * Runs coupon campaigns: a player first reserves a slot with issue, then confirm turns the
 * reservation into a redemption and hands out the rewards. A campaign holds the terms, its codes
 * point to it, and a redemption belongs to a campaign and a user code, so a player redeems at most
 * one code of a campaign. Outcomes the player should see travel as answer.code with an ok status;
 * a failed Status means the store or a query failed. A redemption id lets a client whose confirm
 * answer was lost ask once more. The operators' methods create, list and disable codes on the same
 * tables.
 */
#include "server/functions/CouponService.h"

#include "server/core/Crypto.h"
#include "server/core/ServerLog.h"
#include "server/tree/TreePath.h"

namespace dtserver {
namespace {

constexpr size_t kMaxCouponCode = 64;

// A code joined with its campaign: disabled belongs to the single code, the dates, maxUses and
// rewards to the campaign. An empty date means no bound on that side, and maxUses 0 means no
// limit.
struct CodeRow {
  std::string campaign;
  bool disabled = false;
  std::optional<int64_t> startsMs, expiresMs;
  int64_t maxUses = 0;
  Rewards rewards;
};

std::optional<int64_t> optInt(const Cell& c) {
  if (!c) return std::nullopt;
  return cellInt(c);
}

Result<std::optional<CodeRow>> lookupCode(Tx& tx, const std::string& code) {
  // Locking the code's row makes every issue and confirm of one code take turns on PostgreSQL, so
  // the count of used slots cannot change between reading it and taking one.
  auto rows = tx.query(
      "SELECT c.campaign_id, c.disabled, k.starts_ms, k.expires_ms, k.max_uses, k.celeb, k.change_items, k.refresh, "
      "k.ban FROM coupon_codes c JOIN campaigns k ON k.id = c.campaign_id WHERE c.code = $1" +
          tx.forUpdate(),
      {P(code)});
  if (!rows) return rows.status();
  // Three outcomes are kept apart: a failed query is an error, an unknown code is an ok result
  // holding nothing, and a known code holds its row.
  if (rows->empty()) return std::optional<CodeRow>();
  const Row& r = (*rows)[0];
  CodeRow out;
  out.campaign = r[0].value_or("");
  out.disabled = cellInt(r[1]) != 0;
  out.startsMs = optInt(r[2]);
  out.expiresMs = optInt(r[3]);
  out.maxUses = cellInt(r[4]);
  // Cells are read by position, so the column order in the SELECT and these indexes must change
  // together.
  out.rewards = {cellInt(r[5]), cellInt(r[6]), cellInt(r[7]), cellInt(r[8])};
  return std::optional<CodeRow>(out);
}

struct Mine {
  std::string code;
  std::string state;
  int64_t reservedMs = 0;
};

// Looks up by campaign, not by code, so it also finds a reservation the player made with another
// code of the same batch; Mine.code tells which one it was.
Result<std::optional<Mine>> lookupMine(Tx& tx, const std::string& campaign, const std::string& userCode) {
  auto rows = tx.query("SELECT code, state, reserved_ms FROM redemptions WHERE campaign_id = $1 AND user_code = $2" +
                           tx.forUpdate(),
                       {P(campaign), P(userCode)});
  if (!rows) return rows.status();
  if (rows->empty()) return std::optional<Mine>();
  const Row& r = (*rows)[0];
  return std::optional<Mine>(Mine{r[0].value_or(""), r[1].value_or(""), cellInt(r[2])});
}

// Slots of `code` held by other players: confirmed ones and reservations still alive.
Result<int64_t> usedByOthers(Tx& tx, const std::string& code, const std::string& userCode, int64_t liveSinceMs) {
  // Confirmed rows count forever, reservations only while younger than the limit. With now at
  // 1,000,000 and a lifetime of 600,000 the cutoff is 400,000: a reservation made at 400,001 holds
  // its slot, one made at 400,000 has lost it. The player's own row is left out so that it cannot
  // block its owner.
  auto rows = tx.query(
      "SELECT COUNT(*) FROM redemptions WHERE code = $1 AND user_code <> $2 AND "
      "(state = 'confirmed' OR reserved_ms > $3)",
      {P(code), P(userCode), P(liveSinceMs)});
  if (!rows) return rows.status();
  return cellInt((*rows)[0][0]);
}

Param optParam(const std::optional<int64_t>& v) { return v ? P(*v) : kNull; }

Status insertCampaign(Tx& tx, const std::string& id, const std::string& kind, const std::string& label,
                      const CampaignTerms& s, int64_t now) {
  auto r = tx.query(
      "INSERT INTO campaigns (id, kind, label, celeb, change_items, refresh, ban, starts_ms, expires_ms, max_uses, "
      "created_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)",
      {P(id), P(kind), P(label), P(s.rewards.celeb), P(s.rewards.change), P(s.rewards.refresh), P(s.rewards.ban),
       optParam(s.startsMs), optParam(s.expiresMs), P(s.maxUses), P(now)});
  if (!r) return r.status();
  return Status::ok();
}

}  // namespace

Status CouponService::checkCouponCode(const std::string& code) {
  if (code.empty()) return badRequest("the coupon code is empty");
  if (code.size() > kMaxCouponCode) return badRequest("the coupon code is longer than 64 bytes");
  // This must come before the loop, which decodes the text into code points.
  if (!isValidUtf8(code)) return badRequest("the coupon code is not valid UTF-8");
  // A code holding a control or text-direction character (U+0085, U+202E …) reads differently
  // from what it is.
  for (const auto& [c, at] : codePoints(code))
    if (isControlOrDirection(c)) return badRequest("the coupon code holds a control or text-direction character");
  return Status::ok();
}

bool CouponService::isRedemptionId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

namespace {

// The confirmations made with a redemption id, and whether their one repeat was answered.
Status ensureReplayTable(Tx& tx) {
  // The table is made on first use. IF NOT EXISTS makes repeated calls harmless, so lookupReplay
  // and confirm both call this before they touch the table.
  auto r = tx.query(
      "CREATE TABLE IF NOT EXISTS coupon_replays (redemption_id TEXT PRIMARY KEY, campaign_id TEXT NOT NULL, "
      "user_code TEXT NOT NULL, replayed INTEGER NOT NULL)");
  return r ? Status::ok() : r.status();
}

// The replay row of `id` for this player and campaign: nothing, or whether it was replayed.
Result<std::optional<bool>> lookupReplay(Tx& tx, const std::string& id, const std::string& campaign,
                                         const std::string& userCode) {
  if (auto st = ensureReplayTable(tx); !st) return st;
  // All three values must match, so a redemption id used by another player or for another campaign
  // finds nothing and earns no repeat.
  auto r = tx.query("SELECT replayed FROM coupon_replays WHERE redemption_id = $1 AND campaign_id = $2 AND user_code = $3",
                    {P(id), P(campaign), P(userCode)});
  if (!r) return r.status();
  if (r->empty()) return std::optional<bool>();
  // False means the one repeat is still open, true that it was used. Callers therefore test both
  // levels, `*replay && !**replay`.
  return std::optional<bool>(cellInt((*r)[0][0]) != 0);
}

}  // namespace

Result<CouponAnswer> CouponService::issue(const std::string& couponCode, const std::string& userCode,
                                          const std::string& redemptionId) {
  CouponAnswer answer;
  // Read once, outside the lambda, so the dates, the cutoff and the stored time of one call all
  // agree.
  const int64_t now = mNow();
  Status st = mStore.write([&](Tx& tx) -> Status {
    answer = {};
    auto found = lookupCode(tx, couponCode);
    if (!found) return found.status();
    if (!*found || (*found)->disabled) {
      answer.code = "COUPON_WRONG_CODE";
      return Status::ok();
    }
    const CodeRow& c = **found;
    // The start is inclusive and the expiry exclusive: with 1000 and 2000, times 1000 to 1999
    // pass. A code that has not started yet gets the same answer as an expired one.
    if ((c.startsMs && now < *c.startsMs) || (c.expiresMs && now >= *c.expiresMs)) {
      answer.code = "COUPON_OVERDUE_CODE";
      return Status::ok();
    }
    auto mine = lookupMine(tx, c.campaign, userCode);
    if (!mine) return mine.status();
    // Confirmed is tested before the slot count, so a player who already redeemed hears that, even
    // when the code is used up.
    if (*mine && (*mine)->state == "confirmed") {
      answer.code = "COUPON_ALREADY_ISSUED";
      if (!redemptionId.empty()) {
        auto replay = lookupReplay(tx, redemptionId, c.campaign, userCode);
        if (!replay) return replay.status();
        // The open repeat is only looked at here, not spent; confirm marks it as used. The client
        // can thus go through issue and confirm again, and the stored redemption stays confirmed.
        if (*replay && !**replay) answer.code = "COUPON_VALID";  // its confirm answer was lost
      }
      return Status::ok();
    }
    // A reservation of this player that was never confirmed (its confirm answer may have been
    // lost) is not "already issued": the player gets the slot again and can confirm.
    if (c.maxUses > 0) {
      auto used = usedByOthers(tx, couponCode, userCode, now - mTtlMs);
      if (!used) return used.status();
      // With maxUses 3, two confirmed redemptions and one live reservation of others make 3, and
      // this player is refused. At 2 the player takes the last slot.
      if (*used >= c.maxUses) {
        answer.code = "COUPON_ALL_ISSUED";
        return Status::ok();
      }
    }
    // The conflict case renews the player's own reservation, restarting its lifetime. If it was
    // made with another code of the campaign, the row moves to this code and frees the slot there,
    // since slots are counted by code. A confirmed row cannot be overwritten by this path, as it
    // returned above.
    auto r = tx.query(
        "INSERT INTO redemptions (campaign_id, user_code, code, state, reserved_ms, confirmed_ms) "
        "VALUES ($1, $2, $3, 'reserved', $4, NULL) ON CONFLICT (campaign_id, user_code) DO UPDATE SET "
        "code = excluded.code, state = 'reserved', reserved_ms = excluded.reserved_ms",
        {P(c.campaign), P(userCode), P(couponCode), P(now)});
    if (!r) return r.status();
    answer.code = "COUPON_VALID";
    return Status::ok();
  });
  if (!st) return st;
  return answer;
}

// Start and expiry are not tested again: a reservation made in time can still be confirmed after
// the campaign's end. Disabling the code does stop it.
Result<CouponAnswer> CouponService::confirm(const std::string& couponCode, const std::string& userCode,
                                            const std::string& redemptionId) {
  CouponAnswer answer;
  const int64_t now = mNow();
  Status st = mStore.write([&](Tx& tx) -> Status {
    answer = {};
    auto found = lookupCode(tx, couponCode);
    if (!found) return found.status();
    if (!*found || (*found)->disabled) {
      answer.code = "COUPON_WRONG_CODE";
      return Status::ok();
    }
    const CodeRow& c = **found;
    auto mine = lookupMine(tx, c.campaign, userCode);
    if (!mine) return mine.status();
    // The reservation must be for this very code; one made with another code of the same batch
    // does not count.
    if (!*mine || (*mine)->code != couponCode) {
      answer.code = "COUPON_NOT_ISSUED";
      return Status::ok();
    }
    if ((*mine)->state == "confirmed") {
      answer.code = "COUPON_ALREADY_CONFIRMED";
      if (!redemptionId.empty()) {
        auto replay = lookupReplay(tx, redemptionId, c.campaign, userCode);
        if (!replay) return replay.status();
        // Needs a replay row, which is written only by a first confirm that carried an id. Marking
        // it in this transaction is what limits the repeat to one: the next call finds replayed =
        // 1 and stays at COUPON_ALREADY_CONFIRMED.
        if (*replay && !**replay) {
          // The same redemption asks again: its first answer never arrived. Once.
          auto r = tx.query("UPDATE coupon_replays SET replayed = 1 WHERE redemption_id = $1", {P(redemptionId)});
          if (!r) return r.status();
          answer.code = "COUPON_CONFIRMED";
          answer.rewards = c.rewards;
        }
      }
      return Status::ok();
    }
    // A reservation that outlived its time may have lost its slot to someone else meanwhile.
    if ((*mine)->reservedMs <= now - mTtlMs && c.maxUses > 0) {
      auto used = usedByOthers(tx, couponCode, userCode, now - mTtlMs);
      if (!used) return used.status();
      if (*used >= c.maxUses) {
        answer.code = "COUPON_NOT_ISSUED";
        return Status::ok();
      }
    }
    auto r = tx.query(
        "UPDATE redemptions SET state = 'confirmed', confirmed_ms = $3 WHERE campaign_id = $1 AND user_code = $2",
        {P(c.campaign), P(userCode), P(now)});
    if (!r) return r.status();
    if (!redemptionId.empty()) {
      if (auto st = ensureReplayTable(tx); !st) return st;
      // Written together with the confirmed state, so a stored confirmation that came with an id
      // also has its repeat open. An id already on record keeps its old row, including a spent
      // repeat.
      auto kept = tx.query(
          "INSERT INTO coupon_replays (redemption_id, campaign_id, user_code, replayed) VALUES ($1, $2, $3, 0) "
          "ON CONFLICT (redemption_id) DO NOTHING",
          {P(redemptionId), P(c.campaign), P(userCode)});
      if (!kept) return kept.status();
    }
    answer.code = "COUPON_CONFIRMED";
    answer.rewards = c.rewards;
    return Status::ok();
  });
  if (!st) return st;
  // Runs only after the write succeeded, and rewards are set only on COUPON_CONFIRMED. An answered
  // repeat logs the line a second time, so two equal lines can stand for one redemption.
  if (answer.rewards) {
    // Support's record: if this answer never reaches the player, these lines let a person grant
    // the same rewards again.
    const Rewards& r = *answer.rewards;
    logInfo("coupon confirmed: coupon=" + couponCode + " userCode=" + userCode + " Celeb=" + std::to_string(r.celeb) +
            " Change=" + std::to_string(r.change) + " Refresh=" + std::to_string(r.refresh) +
            " Ban=" + std::to_string(r.ban));
  }
  return answer;
}

Status CouponService::createShared(const std::string& code, const CampaignTerms& terms) {
  if (auto st = checkCouponCode(code); !st) return st;
  return mStore.write([&](Tx& tx) -> Status {
    auto exists = tx.query("SELECT 1 FROM coupon_codes WHERE code = $1", {P(code)});
    if (!exists) return exists.status();
    // Looked up inside the transaction that inserts, so that an operator gets a clear message
    // instead of a failed insert.
    if (!exists->empty()) return Status::error(Code::BadRequest, "a coupon with this code exists already");
    const std::string id = "c-" + randomHex(8);
    // Campaign and code go in together: lookupCode joins the two, and a code without its campaign
    // would look unknown.
    if (auto st = insertCampaign(tx, id, "shared", code, terms, mNow()); !st) return st;
    auto r = tx.query("INSERT INTO coupon_codes (code, campaign_id, disabled) VALUES ($1, $2, 0)", {P(code), P(id)});
    if (!r) return r.status();
    return Status::ok();
  });
}

Result<std::vector<std::string>> CouponService::createBatch(const std::string& prefix, int count,
                                                            const CampaignTerms& terms) {
  if (count < 1 || count > 1000000) return badRequest("--count must be between 1 and 1000000");
  // Ten characters are reserved for the random part, so a prefix may have up to 54 bytes and the
  // finished code stays within 64.
  if (prefix.size() > kMaxCouponCode - 10) return badRequest("the prefix is too long");
  // An empty prefix is allowed here, while checkCouponCode refuses empty text, hence the test.
  if (!prefix.empty())
    if (auto st = checkCouponCode(prefix); !st) return st;
  CampaignTerms single = terms;
  // Replaces whatever the caller's terms say. Uses are counted per code, so each code of the batch
  // works for one player.
  single.maxUses = 1;
  std::vector<std::string> codes;
  Status st = mStore.write([&](Tx& tx) -> Status {
    codes.clear();
    const std::string id = "b-" + randomHex(8);
    if (auto s = insertCampaign(tx, id, "batch", prefix, single, mNow()); !s) return s;
    // Loops on the codes really inserted, not on draws: a random code that exists already returns
    // no row and is drawn again, so the batch comes out with exactly `count` codes.
    while (static_cast<int>(codes.size()) < count) {
      std::string code = prefix + randomReadableCode(10);
      auto r = tx.query(
          "INSERT INTO coupon_codes (code, campaign_id, disabled) VALUES ($1, $2, 0) ON CONFLICT (code) DO NOTHING "
          "RETURNING code",
          {P(code), P(id)});
      if (!r) return r.status();
      if (!r->empty()) codes.push_back(code);
    }
    return Status::ok();
  });
  if (!st) return st;
  return codes;
}

// Reads one code's terms and use counts inside the caller's transaction, shared by list and show.
// Reservations are judged by the same cutoff as in usedByOthers, but here all players are counted.
Result<CouponInfo> CouponService::infoIn(Tx& tx, const std::string& code) {
  auto rows = tx.query(
      "SELECT c.campaign_id, k.kind, k.label, k.celeb, k.change_items, k.refresh, k.ban, k.starts_ms, k.expires_ms, "
      "k.max_uses, c.disabled, (SELECT COUNT(*) FROM redemptions r WHERE r.code = c.code AND r.state = 'confirmed'), "
      "(SELECT COUNT(*) FROM redemptions r WHERE r.code = c.code AND r.state = 'reserved' AND r.reserved_ms > $2) "
      "FROM coupon_codes c JOIN campaigns k ON k.id = c.campaign_id WHERE c.code = $1",
      {P(code), P(mNow() - mTtlMs)});
  if (!rows) return rows.status();
  if (rows->empty()) return Status::error(Code::NotFound, "no coupon with this code");
  const Row& r = (*rows)[0];
  CouponInfo info;
  info.code = code;
  info.campaign = r[0].value_or("");
  info.kind = r[1].value_or("");
  info.label = r[2].value_or("");
  info.terms.rewards = {cellInt(r[3]), cellInt(r[4]), cellInt(r[5]), cellInt(r[6])};
  info.terms.startsMs = optInt(r[7]);
  info.terms.expiresMs = optInt(r[8]);
  info.terms.maxUses = cellInt(r[9]);
  info.disabled = cellInt(r[10]) != 0;
  info.confirmed = cellInt(r[11]);
  info.liveReservations = cellInt(r[12]);
  return info;
}

Result<std::vector<CouponInfo>> CouponService::list() {
  std::vector<CouponInfo> out;
  Status st = mStore.read([&](Tx& tx) -> Status {
    out.clear();
    auto rows = tx.query("SELECT code FROM coupon_codes ORDER BY campaign_id, code");
    if (!rows) return rows.status();
    // Each code costs a further query, and one failure ends the whole list rather than leaving a
    // gap in it.
    for (const Row& r : *rows) {
      auto info = infoIn(tx, r[0].value_or(""));
      if (!info) return info.status();
      out.push_back(std::move(info.value()));
    }
    return Status::ok();
  });
  if (!st) return st;
  return out;
}

Result<CouponInfo> CouponService::show(const std::string& code) {
  std::optional<CouponInfo> out;
  Status st = mStore.read([&](Tx& tx) -> Status {
    out.reset();
    auto info = infoIn(tx, code);
    if (!info) return info.status();
    out = std::move(info.value());
    return Status::ok();
  });
  if (!st) return st;
  // Reading `out` is valid because the lambda returns ok only after filling it; an unknown code
  // has already left as NotFound.
  return *out;
}

Status CouponService::disable(const std::string& code) {
  return mStore.write([&](Tx& tx) -> Status {
    // Only this code is switched off; other codes of its campaign keep working, and the
    // redemptions stay on record. RETURNING shows whether the code exists, so disabling it twice
    // succeeds both times.
    auto r = tx.query("UPDATE coupon_codes SET disabled = 1 WHERE code = $1 RETURNING code", {P(code)});
    if (!r) return r.status();
    if (r->empty()) return Status::error(Code::NotFound, "no coupon with this code");
    return Status::ok();
  });
}

}  // namespace dtserver
