/*
 * Builds new player records, copies the 4 x 4 board into and out of the saved rows, and checks
 * both the rows and the whole record. The checksum runs over the JSON text with its own member
 * written as 0, so storing the result does not change what the next check computes. The grid
 * setters leave `checkSum` and `gridScale` alone: set the scale too, then call makeChecksum last,
 * since IsValidate compares against the stored value and GetGrid clips by the stored scale.
 */
#include "game/progression/UserData.h"

#include <array>
#include <cstddef>

#include "game/base/RecordDate.h"

namespace game {
namespace {

constexpr int kBoardEdge = 4;
constexpr int kLargestTile = 4194304;

// Entry n is the CRC remainder of the four-bit value n under the reflected polynomial 0xA001.
constexpr std::array<std::uint16_t, 16> makeNibbleTable() {
  std::array<std::uint16_t, 16> table{};
  for (unsigned n = 0; n < 16; ++n) {
    unsigned crc = n;
    for (int bit = 0; bit < 4; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xA001u : crc >> 1;
    table[n] = static_cast<std::uint16_t>(crc);
  }
  return table;
}
constexpr std::array<std::uint16_t, 16> kNibbleTable = makeNibbleTable();
static_assert(kNibbleTable[1] == 0xCC01 && kNibbleTable[8] == 0xA001);

bool isLegalTile(int value) {
  if (value == 0) return true;
  // 1 is a power of two but no tile, hence the lower bound; below, 8 & 7 is 0 and passes, 6 & 5 is
  // 4 and fails.
  if (value < 2 || value > kLargestTile) return false;
  return (value & (value - 1)) == 0;
}

// Reads cell [x][y] of the saved rows; anything the rows do not hold, or that lies outside the
// record's own board size, is an empty cell.
template <class Pick>
auto cellOf(const UserData& data, int x, int y, Pick pick) -> decltype(pick(data.grid[0], 0)) {
  using Cell = decltype(pick(data.grid[0], 0));
  // A zero or negative `gridScale` makes every cell empty. The `grid[0]` in the return type is
  // never evaluated, so a record without rows is fine.
  if (x >= data.gridScale || y >= data.gridScale) return Cell{};
  if (static_cast<std::size_t>(x) >= data.grid.size()) return Cell{};
  return pick(data.grid[static_cast<std::size_t>(x)], static_cast<std::size_t>(y));
}

}  // namespace

// The clamp comes before the cast, since a negative int turned into size_t would ask for an
// enormous vector.
Row::Row(int scale)
    : values(static_cast<std::size_t>(scale > 0 ? scale : 0), 0),
      bools(static_cast<std::size_t>(scale > 0 ? scale : 0), false) {}

UserData::UserData()
    : myDances{true, false, false, false, false, false},
      myStages(8, false),
      myRemixes(16, false),
      myCostumes(9, false),
      grid(NewGrid(kBoardEdge)),
      lastShopAdsShowDatetime(kMinimumDateText),
      lastSaveDatetime(kMinimumDateText) {
  makeChecksum();
}

std::vector<Row> UserData::NewGrid(int scale) {
  const int rows = scale > 0 ? scale : 0;
  return std::vector<Row>(static_cast<std::size_t>(rows), Row(scale));
}

void UserData::ResetGridSelf(int scale) { grid = NewGrid(scale); }

void UserData::SetGrid(int scale, const Grid& board, const BGrid& flags) {
  grid = NewGrid(scale);
  // Both sides limit the copy: scale 2 takes a 2 x 2 corner, scale 6 fills only 4 x 4 of its 6 x 6
  // cells, and a negative scale copies nothing.
  const int edge = scale < kBoardEdge ? scale : kBoardEdge;
  for (int k = 0; k < edge; ++k) {
    Row& row = grid[static_cast<std::size_t>(k)];
    for (int i = 0; i < edge; ++i) {
      row.values[static_cast<std::size_t>(i)] = board[k][i];
      row.bools[static_cast<std::size_t>(i)] = flags[k][i];
    }
  }
}

Grid UserData::GetGrid() const {
  Grid board{};
  for (int x = 0; x < kBoardEdge; ++x) {
    for (int y = 0; y < kBoardEdge; ++y) {
      board[x][y] = cellOf(*this, x, y, [](const Row& row, std::size_t i) {
        return i < row.values.size() ? row.values[i] : 0;
      });
    }
  }
  return board;
}

BGrid UserData::GetBGrid() const {
  BGrid flags{};
  for (int x = 0; x < kBoardEdge; ++x) {
    for (int y = 0; y < kBoardEdge; ++y) {
      flags[x][y] = cellOf(*this, x, y, [](const Row& row, std::size_t i) -> bool {
        return i < row.bools.size() ? static_cast<bool>(row.bools[i]) : false;
      });
    }
  }
  return flags;
}

bool UserData::IsGridValidate() const {
  // The size is compared as a signed number, so a negative `gridScale` matches no row count; past
  // this line the scale is at least 1 and grid[0] exists.
  if (gridScale == 0 || static_cast<long long>(grid.size()) != gridScale) return false;
  const auto scale = static_cast<std::size_t>(gridScale);
  if (grid[0].values.size() != scale) return false;
  bool anyTile = false;
  for (const Row& row : grid) {
    // Every row is expected to be as long as the first; a shorter one cannot be resumed.
    if (row.values.size() < scale) return false;
    for (std::size_t i = 0; i < scale; ++i) {
      const int value = row.values[i];
      if (!isLegalTile(value)) return false;
      anyTile = anyTile || value >= 1;
    }
  }
  return anyTile;
}

std::uint16_t UserData::computeChecksum() const { return CalcCRC(toJsonWithChecksum(0)); }

void UserData::makeChecksum() { checkSum = computeChecksum(); }

bool UserData::IsValidate() const { return computeChecksum() == checkSum; }

bool UserData::IsValidate(const UserData* obj) { return obj != nullptr && obj->IsValidate(); }

bool UserData::IsValidate(const std::optional<UserData>& obj) {
  return obj.has_value() && obj->IsValidate();
}

std::uint16_t UserData::CalcCRC(std::span<const std::uint8_t> strPacket) {
  std::uint16_t crc = 0xFFFF;
  for (const std::uint8_t b : strPacket) {
    // The table is linear under XOR, so the register's nibble and the data's are looked up
    // separately, low nibble first. A single 0x00 byte takes 0xFFFF to 0x4BFF and then 0x40BF;
    // empty input returns 0xFFFF.
    const auto t = static_cast<std::uint16_t>((crc >> 4) ^ kNibbleTable[crc & 0xF] ^ kNibbleTable[b & 0xF]);
    crc = static_cast<std::uint16_t>((t >> 4) ^ kNibbleTable[t & 0xF] ^ kNibbleTable[b >> 4]);
  }
  return crc;
}

std::uint16_t UserData::CalcCRC(std::string_view strPacket) {
  // Bytes must be read as unsigned: a signed char with its top bit set would turn `b >> 4` into a
  // negative index.
  return CalcCRC(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(strPacket.data()),
                                               strPacket.size()));
}

}  // namespace game
