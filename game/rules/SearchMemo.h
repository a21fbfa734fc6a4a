// The solver's memo for packed boards: chance values keyed by the board and the plies left, kept
// for one decision. One table per level of the search, each sized to the nodes that level holds,
// so the tables stay in the cache. It is a cache: an entry pushed out is computed again, never
// answered wrongly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace game {

class SearchMemo {
 public:
  // Levels deeper than this (searches of more than 32 turns) are not memoised.
  static constexpr int kMaxLevels = 32;

  SearchMemo() { beginSearch(1); }
  SearchMemo(const SearchMemo&) = delete;
  SearchMemo& operator=(const SearchMemo&) = delete;

  // Forgets every entry and sizes the tables for a search `depth` turns deep.
  void beginSearch(int depth);

  bool find(std::uint64_t board, int plies, double& value) const {
    const Level& l = level(plies);
    std::size_t slot = home(l, board);
    for (int i = 0; i < kProbes; ++i, slot = (slot + 1) & l.mask) {
      const Entry& e = l.entries[slot];
      if (e.board == 0) return false;
      if (e.board == board) {
        value = e.value;
        return true;
      }
    }
    return false;
  }

  // Boards without any tile are not kept (a chance node always holds one).
  void store(std::uint64_t board, int plies, double value) {
    const Level& l = level(plies);
    if (board == 0 || l.mask == 0) return;
    const std::size_t start = home(l, board);
    std::size_t slot = start;
    for (int i = 0; i < kProbes; ++i, slot = (slot + 1) & l.mask) {
      Entry& e = l.entries[slot];
      if (e.board == 0 || e.board == board) {
        e = Entry{board, value};
        return;
      }
    }
    l.entries[start] = Entry{board, value};
  }

 private:
  struct Entry {
    std::uint64_t board = 0;  // 0: a free entry
    double value = 0.0;
  };
  // A level without storage points at one shared free entry with mask 0: every probe misses.
  struct Level {
    Entry* entries = nullptr;
    std::size_t mask = 0;
    int shift = 63;
  };
  static constexpr int kProbes = 4;

  const Level& level(int plies) const {
    const auto j = static_cast<unsigned>(plies) / 2;
    return j < static_cast<unsigned>(kMaxLevels) ? mLevels[j] : mNone;
  }
  // Fold the upper rows onto the lower ones, then take the top bits of a multiplicative hash.
  static std::size_t home(const Level& l, std::uint64_t board) {
    return static_cast<std::size_t>(((board ^ (board >> 29)) * 0x9E3779B97F4A7C15ull) >> l.shift) & l.mask;
  }

  std::array<std::vector<Entry>, kMaxLevels> mStorage;
  std::array<Level, kMaxLevels> mLevels;
  Level mNone;
  mutable Entry mFree;  // the entry of levels without storage; never written
};

}  // namespace game
