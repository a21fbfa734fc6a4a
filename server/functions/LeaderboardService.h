// Leaderboards of the desktop build: one board per category, each keeping one entry per player
// (the best value posted), for all time and for the current UTC day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/Clock.h"
#include "server/store/Store.h"

namespace dtserver {

enum class BoardWindow { Day, All };

struct BoardEntry {
  int64_t rank = 0;
  std::string displayName;
  int64_t value = 0;
};

struct BoardPage {
  std::vector<BoardEntry> entries;
  std::optional<BoardEntry> me;  // displayName unused
};

class LeaderboardService {
 public:
  LeaderboardService(Store& store, NowFn now) : mStore(store), mNow(std::move(now)) {}

  // The names of the game's categories: "DailyDancePoint", "TotalDancePoint", "TotalBusinessDay".
  static bool isCategory(const std::string& name);

  Status post(const std::string& account, const std::string& category, int64_t value);
  // `account` may be empty (the operator's view): then `me` stays empty.
  Result<BoardPage> top(const std::string& account, const std::string& category, BoardWindow window, int limit);

 private:
  Store& mStore;
  NowFn mNow;
};

}  // namespace dtserver
