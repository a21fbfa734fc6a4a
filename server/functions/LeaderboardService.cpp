/*
 * Keeps the leaderboard table and reads ranked pages from it. A posted value goes to two rows of
 * the account, one for all time and one for the current UTC day, and each row changes only when
 * the new value is higher. Reading picks one of the two periods, lists its best rows, and then
 * counts the rows ahead of the asking account, which so gets its rank even when it falls outside
 * the page.
 */
#include "server/functions/LeaderboardService.h"

namespace dtserver {
namespace {

// Negative so that the cleanup in post(), which deletes only periods from 0 up, leaves the
// all-time rows alone.
constexpr int64_t kAllTime = -1;

// A name the player did not choose comes from the user code, never from the device name, which
// may name a person or a machine.
std::string shownName(const Cell& chosen, const Cell& firstCode) {
  if (chosen && !chosen->empty()) return *chosen;
  if (firstCode) return "Player " + firstCode->substr(0, 4);
  return "Player";
}

}  // namespace

bool LeaderboardService::isCategory(const std::string& name) {
  return name == "DailyDancePoint" || name == "TotalDancePoint" || name == "TotalBusinessDay";
}

Status LeaderboardService::post(const std::string& account, const std::string& category, int64_t value) {
  if (!isCategory(category)) return badRequest("unknown leaderboard category");
  if (value < 0) return badRequest("a leaderboard value must be 0 or more");
  // Read once, outside the transaction, so that both rows and a repeated run of the function carry
  // the same time and day.
  const int64_t now = mNow();
  // With day 100, the cleanup below deletes periods 0 to 98, while 99 and 100 stay.
  const int64_t day = utcDay(now);
  return mStore.write([&](Tx& tx) -> Status {
    for (int64_t period : {kAllTime, day}) {
      // Only a better value replaces the entry; the time it was reached breaks ties, first come first.
      auto r = tx.query(
          "INSERT INTO leaderboard (category, period, account_id, value, reached_ms) VALUES ($1, $2, $3, $4, $5) "
          "ON CONFLICT (category, period, account_id) DO UPDATE SET value = excluded.value, "
          "reached_ms = excluded.reached_ms WHERE excluded.value > leaderboard.value",
          {P(category), P(period), P(account), P(value), P(now)});
      if (!r) return r.status();
    }
    // Yesterday's boards are of no more use to anyone; keep the table small.
    auto old = tx.query("DELETE FROM leaderboard WHERE category = $1 AND account_id = $2 AND period >= 0 AND period < $3",
                        {P(category), P(account), P(day - 1)});
    if (!old) return old.status();
    return Status::ok();
  });
}

Result<BoardPage> LeaderboardService::top(const std::string& account, const std::string& category, BoardWindow window,
                                          int limit) {
  if (!isCategory(category)) return badRequest("unknown leaderboard category");
  if (limit < 1 || limit > 100) return badRequest("limit must be between 1 and 100");
  const int64_t period = window == BoardWindow::All ? kAllTime : utcDay(mNow());
  BoardPage page;
  Status st = mStore.read([&](Tx& tx) -> Status {
    // The store may run this function again; entries kept from an earlier attempt would then
    // appear twice.
    page = {};
    auto rows = tx.query(
        "SELECT l.value, a.display_name, (SELECT u.code FROM user_codes u WHERE u.account_id = l.account_id "
        "ORDER BY u.created_ms, u.code LIMIT 1) FROM leaderboard l JOIN accounts a ON a.id = l.account_id "
        "WHERE l.category = $1 AND l.period = $2 ORDER BY l.value DESC, l.reached_ms ASC, l.account_id ASC LIMIT $3",
        {P(category), P(period), P(limit)});
    if (!rows) return rows.status();
    int64_t rank = 0;
    for (const Row& r : *rows) page.entries.push_back(BoardEntry{++rank, shownName(r[1], r[2]), cellInt(r[0])});
    if (account.empty()) return Status::ok();
    auto mine = tx.query(
        "SELECT value, reached_ms FROM leaderboard WHERE category = $1 AND period = $2 AND account_id = $3",
        {P(category), P(period), P(account)});
    if (!mine) return mine.status();
    if (mine->empty()) return Status::ok();
    const int64_t value = cellInt((*mine)[0][0]);
    const int64_t reached = cellInt((*mine)[0][1]);
    // These conditions must mirror the ORDER BY above, or this rank would disagree with the page.
    // Two higher values and one equal value reached earlier make 3 rows ahead, so the rank is 4.
    auto ahead = tx.query(
        "SELECT COUNT(*) FROM leaderboard WHERE category = $1 AND period = $2 AND (value > $3 OR (value = $3 AND "
        "(reached_ms < $4 OR (reached_ms = $4 AND account_id < $5))))",
        {P(category), P(period), P(value), P(reached), P(account)});
    if (!ahead) return ahead.status();
    page.me = BoardEntry{cellInt((*ahead)[0][0]) + 1, "", value};
    return Status::ok();
  });
  if (!st) return st;
  return page;
}

}  // namespace dtserver
