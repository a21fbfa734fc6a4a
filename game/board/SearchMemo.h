// The solver's memo for packed boards: chance values keyed by the board and the plies left,
// kept for one decision. It is a cache: an entry pushed out is computed again, never wrong.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

class SearchMemo {
 public:
  explicit SearchMemo(int log2Capacity = 18);

  // Forgets every entry (the next decision starts empty) without clearing the storage.
  void beginSearch();
  bool find(std::uint64_t board, int plies, double& value) const;
  void store(std::uint64_t board, int plies, double value);

 private:
  struct Entry {
    std::uint64_t board = 0;
    double value = 0.0;
    std::uint32_t stamp = 0;
    std::int32_t plies = 0;
  };
  static constexpr std::size_t kProbes = 4;

  std::size_t home(std::uint64_t board, int plies) const;

  std::vector<Entry> mEntries;
  std::size_t mMask;
  std::uint32_t mStamp = 1;
};

}  // namespace game
