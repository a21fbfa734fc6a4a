/*
 * Caches values in a power-of-two table where an entry counts only while its stamp equals mStamp.
 * beginSearch empties the table by moving the stamp on; find and store probe the same slots in the
 * same order from home, and must keep doing so.
 */
#include "game/board/SearchMemo.h"

#include <algorithm>

namespace game {

SearchMemo::SearchMemo(int log2Capacity)
    : mEntries(std::size_t{1} << log2Capacity), mMask((std::size_t{1} << log2Capacity) - 1) {}

void SearchMemo::beginSearch() {
  ++mStamp;
  // After 2^32 decisions an old stamp would come round again: clear once then.
  if (mStamp == 0) {
    std::fill(mEntries.begin(), mEntries.end(), Entry{});
    // Cleared entries carry stamp 0, so the current stamp must never be 0.
    mStamp = 1;
  }
}

std::size_t SearchMemo::home(std::uint64_t board, int plies) const {
  // A 64-bit finaliser spreads boards that differ in one cell over the whole table.
  std::uint64_t h = board ^ (static_cast<std::uint64_t>(plies) * 0x9E3779B97F4A7C15ull);
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return static_cast<std::size_t>(h) & mMask;
}

bool SearchMemo::find(std::uint64_t board, int plies, double& value) const {
  const std::size_t start = home(board, plies);
  for (std::size_t i = 0; i < kProbes; ++i) {
    const Entry& e = mEntries[(start + i) & mMask];
    // store takes the first stale slot and none turns stale during a search, so the key cannot lie
    // further on.
    if (e.stamp != mStamp) return false;
    if (e.board == board && e.plies == plies) {
      value = e.value;
      return true;
    }
  }
  return false;
}

void SearchMemo::store(std::uint64_t board, int plies, double value) {
  const std::size_t start = home(board, plies);
  for (std::size_t i = 0; i < kProbes; ++i) {
    Entry& e = mEntries[(start + i) & mMask];
    if (e.stamp != mStamp || (e.board == board && e.plies == plies)) {
      e = Entry{board, value, mStamp, plies};
      return;
    }
  }
  // All four slots hold other live keys, so the one at home gives way.
  mEntries[start] = Entry{board, value, mStamp, plies};
}

}  // namespace game
