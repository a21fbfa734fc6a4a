// The player record: everything that carries a player's progress from one run to the next, its
// byte-exact JSON form (stored on the device and in the cloud) and the CRC-16 that tells an intact
// copy from a damaged or edited one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Status.h"
#include "game/base/Grid.h"

namespace game {

// One saved board row: the cells whose first board index is this row's index.
struct Row {
  std::vector<int> values;
  std::vector<bool> bools;

  Row() = default;
  // Both arrays get `scale` elements, values 0 and flags false.
  explicit Row(int scale);

  bool operator==(const Row&) const = default;
};

struct UserData {
  // Members in the order of the JSON form; the order is part of the checksum.
  int deleteBlockItemCount = 3;
  int deleteGroupItemCount = 3;
  int changeBlockItemCount = 3;
  int celebrity = 20;
  int dancePoint = 0;
  int currentDance = 0;
  int currentRemix = 0;
  int currentCostum = 0;
  int day = 1;
  std::vector<bool> myDances;
  std::vector<bool> myStages;
  std::vector<bool> myRemixes;
  std::vector<bool> myCostumes;
  int score = 0;
  int move = 0;
  int gridScale = 4;
  bool hasGrid = false;
  std::vector<Row> grid;
  std::string lastShopAdsShowDatetime;
  std::string lastSaveDatetime;
  std::uint16_t checkSum = 0;

  // A new record: 3/3/3 items, 20 celebrity points, day 1, the first dance owned, an empty 4 x 4
  // board and the minimum date in both date fields; it ends with a fresh checksum, so it is valid.
  UserData();

  // `scale` rows of `scale` cells each (a negative scale gives no rows).
  static std::vector<Row> NewGrid(int scale);
  // Replaces `grid` with NewGrid(scale); `gridScale` is left to the caller.
  void ResetGridSelf(int scale);
  // Replaces `grid` with NewGrid(gridScale) filled from the board arrays: row k, position i holds
  // board cell [k][i]. Cells beyond the 4 x 4 board stay 0/false. `gridScale` is left to the caller.
  void SetGrid(int gridScale, const Grid& grid, const BGrid& bgrid);
  // The saved board as board arrays. A cell outside gridScale x gridScale, or missing from a short
  // or absent row, reads 0 (false for GetBGrid).
  Grid GetGrid() const;
  BGrid GetBGrid() const;
  // Whether the saved board can be resumed: gridScale rows of gridScale legal tile values (0 or a
  // power of two from 2 to 4194304) holding at least one tile. The flags play no part.
  bool IsGridValidate() const;

  // Recomputes and stores `checkSum`: the CRC of the JSON form taken with `checkSum` at 0.
  void makeChecksum();
  // The checksum makeChecksum would store; the record is not changed.
  std::uint16_t computeChecksum() const;
  // Whether the stored `checkSum` matches the record. Never changes the record.
  bool IsValidate() const;
  // False for a missing record.
  static bool IsValidate(const UserData* obj);
  static bool IsValidate(const std::optional<UserData>& obj);

  // CRC-16/MODBUS, four bits at a time.
  static std::uint16_t CalcCRC(std::span<const std::uint8_t> strPacket);
  static std::uint16_t CalcCRC(std::string_view strPacket);

  // The JSON form: members in declaration order, no whitespace, minimal string escapes, UTF-8.
  std::string toJson() const;
  // The same text with `value` written in place of the stored checksum.
  std::string toJsonWithChecksum(std::uint16_t value) const;
  // Reads a stored text: members by name in any order, unknown members ignored, missing members
  // take their new-record value (a missing checkSum the new record's own checksum). Fails, saying
  // why, when the text is not JSON, not an object, or a known member has the wrong type or range.
  static engine::Result<UserData> fromJson(std::string_view text);

  bool operator==(const UserData&) const = default;
};

}  // namespace game
