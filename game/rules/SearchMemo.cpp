#include "game/rules/SearchMemo.h"

#include <algorithm>

namespace game {

namespace {

// Distinct chance nodes on a level n turns above the leaves, measured on mid-game boards: about
// 3, 90, 1500 and 21000 for n = 1..4, some 15-fold more per further turn. The table holds about
// 1.5 times that many, up to 2^20 entries (16 MB) per level.
int log2CapacityFor(int turnsAboveLeaves) {
  static constexpr int kLog2[] = {4, 4, 8, 12, 16, 19};
  return turnsAboveLeaves < 6 ? kLog2[std::max(turnsAboveLeaves, 0)] : 20;
}

}  // namespace

void SearchMemo::beginSearch(int depth) {
  depth = std::clamp(depth, 1, kMaxLevels);
  mFree = Entry{};
  mNone = Level{&mFree, 0, 63};
  for (int j = 0; j < kMaxLevels; ++j) {
    auto& storage = mStorage[static_cast<std::size_t>(j)];
    if (j >= depth) {
      mLevels[static_cast<std::size_t>(j)] = mNone;
      continue;
    }
    const int log2Capacity = log2CapacityFor(depth - j);
    const std::size_t capacity = std::size_t{1} << log2Capacity;
    if (storage.size() != capacity) {
      storage.assign(capacity, Entry{});
    } else {
      std::fill(storage.begin(), storage.end(), Entry{});
    }
    mLevels[static_cast<std::size_t>(j)] = Level{storage.data(), capacity - 1, 64 - log2Capacity};
  }
}

}  // namespace game
