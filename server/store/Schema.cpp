#include "server/store/Schema.h"

namespace dtserver {
namespace {

constexpr const char* kTables[] = {
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    // A device account: the secret is kept only as its SHA-256 (it is 256 random bits, so a slow
    // hash would add nothing).
    "CREATE TABLE IF NOT EXISTS accounts (id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL, "
    "device_name TEXT NOT NULL, display_name TEXT, created_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS user_codes (code TEXT PRIMARY KEY, account_id TEXT NOT NULL, "
    "created_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS user_codes_account ON user_codes (account_id, created_ms)",
    // One row per second-level node of the tree ("PlayData/<code>"): its owner and its JSON.
    // A removed node keeps its row with a NULL value, so the claim of a session node stays.
    "CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, owner TEXT NOT NULL, value TEXT)",
    "CREATE TABLE IF NOT EXISTS campaigns (id TEXT PRIMARY KEY, kind TEXT NOT NULL, label TEXT NOT NULL, "
    "celeb BIGINT NOT NULL, change_items BIGINT NOT NULL, refresh BIGINT NOT NULL, ban BIGINT NOT NULL, "
    "starts_ms BIGINT, expires_ms BIGINT, max_uses BIGINT NOT NULL, created_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS coupon_codes (code TEXT PRIMARY KEY, campaign_id TEXT NOT NULL, "
    "disabled INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS coupon_codes_campaign ON coupon_codes (campaign_id)",
    // At most one redemption per player and campaign: the key itself forbids a second reward.
    "CREATE TABLE IF NOT EXISTS redemptions (campaign_id TEXT NOT NULL, user_code TEXT NOT NULL, "
    "code TEXT NOT NULL, state TEXT NOT NULL, reserved_ms BIGINT NOT NULL, confirmed_ms BIGINT, "
    "PRIMARY KEY (campaign_id, user_code))",
    "CREATE INDEX IF NOT EXISTS redemptions_code ON redemptions (code, state, reserved_ms)",
    // period -1 is the all-time board; otherwise the UTC day number.
    "CREATE TABLE IF NOT EXISTS leaderboard (category TEXT NOT NULL, period BIGINT NOT NULL, "
    "account_id TEXT NOT NULL, value BIGINT NOT NULL, reached_ms BIGINT NOT NULL, "
    "PRIMARY KEY (category, period, account_id))",
    "CREATE INDEX IF NOT EXISTS leaderboard_rank ON leaderboard (category, period, value DESC, reached_ms, "
    "account_id)",
    "CREATE INDEX IF NOT EXISTS nodes_owner ON nodes (owner)",
    // The operator's quotas for one account; NULL follows the server's settings.
    "CREATE TABLE IF NOT EXISTS account_quotas (account_id TEXT PRIMARY KEY, nodes BIGINT, bytes BIGINT, "
    "writes_per_minute BIGINT, sessions BIGINT)",
    // The web console's operators and their sessions; tokens and session ids only as SHA-256.
    "CREATE TABLE IF NOT EXISTS operators (name TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, "
    "created_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS operator_sessions (id_hash TEXT PRIMARY KEY, operator TEXT NOT NULL, "
    "csrf TEXT NOT NULL, expires_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS rate_counters (key TEXT NOT NULL, window_start BIGINT NOT NULL, "
    "count BIGINT NOT NULL, PRIMARY KEY (key, window_start))",
};

}  // namespace

Status createSchema(Tx& tx) {
  if (tx.isPostgres()) {
    // Concurrent CREATE TABLE IF NOT EXISTS can collide in PostgreSQL's catalogue; instances that
    // start together take turns.
    auto lock = tx.query("SELECT pg_advisory_xact_lock(7041977)");
    if (!lock) return lock.status();
  }
  for (const char* sql : kTables) {
    auto r = tx.query(sql);
    if (!r) return r.status();
  }
  return Status::ok();
}

}  // namespace dtserver
