/*
 * Checks that the memo keeps boards apart by plies, drops what it has no room for, and starts each
 * search empty. The tests use odd plies, and plies / 2 picks the level, so plies 1, 3 and 5 land
 * in three separate tables.
 */
#include "game/rules/SearchMemo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

namespace game {
namespace {

TEST(SearchMemoTest, FindsWhatWasStoredUnderBoardAndPlies) {
  SearchMemo memo;
  memo.beginSearch(4);
  memo.store(0x1234, 3, 1.5);
  memo.store(0x1234, 5, 2.5);
  double value = 0.0;
  ASSERT_TRUE(memo.find(0x1234, 3, value));
  EXPECT_EQ(value, 1.5);
  ASSERT_TRUE(memo.find(0x1234, 5, value));
  EXPECT_EQ(value, 2.5);
  EXPECT_FALSE(memo.find(0x1234, 7, value));
  EXPECT_FALSE(memo.find(0x1235, 3, value));
}

// Depth 2 gives storage to levels 0 and 1 only. Plies 5 means level 2, which has none, and plies
// 99 means level 49, past the level array. Board 0 marks a free entry and so cannot be a key.
TEST(SearchMemoTest, LevelsBeyondTheSearchAndEmptyBoardsAreNotKept) {
  SearchMemo memo;
  memo.beginSearch(2);  // plies 1 and 3
  memo.store(7, 5, 1.0);
  memo.store(0, 1, 2.0);
  double value = 0.0;
  EXPECT_FALSE(memo.find(7, 5, value));
  EXPECT_FALSE(memo.find(0, 1, value));
  EXPECT_FALSE(memo.find(7, 99, value));
}

TEST(SearchMemoTest, ANewSearchStartsEmpty) {
  SearchMemo memo;
  memo.beginSearch(2);
  memo.store(42, 3, 9.0);
  // The same depth keeps the table sizes, so this call takes the path that clears the storage
  // without resizing it.
  memo.beginSearch(2);
  double value = 0.0;
  EXPECT_FALSE(memo.find(42, 3, value));
}

TEST(SearchMemoTest, AnOverfullTableForgetsButNeverAnswersWrongly) {
  SearchMemo memo;
  memo.beginSearch(3);  // 4096 entries on the level of plies 1, 256 on plies 3, 16 on plies 5
  std::map<std::pair<std::uint64_t, int>, double> stored;
  for (std::uint64_t i = 0; i < 5000; ++i) {
    const std::uint64_t board = i * 0x9E3779B97F4A7C15ull;
    const int plies = 1 + static_cast<int>(i % 3) * 2;
    memo.store(board, plies, static_cast<double>(i));
    stored[{board, plies}] = static_cast<double>(i);
  }
  int hits = 0;
  for (const auto& [key, expected] : stored) {
    double value = -1.0;
    // A miss is allowed, since a full probe run overwrites its home slot; only a hit with another
    // key's value would be an error.
    if (memo.find(key.first, key.second, value)) {
      EXPECT_EQ(value, expected);
      ++hits;
    }
  }
  EXPECT_GT(hits, 0);
  EXPECT_LE(hits, 4096 + 256 + 16);
}

}  // namespace
}  // namespace game
