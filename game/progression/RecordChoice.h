// The choice between the device copy and the cloud copy of the player record when the board scene
// starts, and the repair of two copies that both fail their checksum.
#pragma once

#include <optional>
#include <vector>

#include "game/progression/UserData.h"

namespace game {

// A new array of length `expand` (none for a negative length) holding the first `expand` elements
// of `bools`; positions `bools` lacks are false.
std::vector<bool> ExpendBoolArray(const std::vector<bool>& bools, int expand);

// The record the board scene starts with. `device` and `cloud` are the two stored copies, absent
// when the copy does not exist or its text was damaged. The device copy is judged on its checksum
// as read, and only then are its remix flags cut to the catalogue (the cut copy keeps the stored
// checksum; the next save gives it a fresh one). Then:
//  - no cloud copy: a new record without a device copy, the device copy when it is valid, else the
//    device copy repaired against a blank placeholder;
//  - no device copy: the cloud copy when it is valid, else the cloud copy repaired against a blank
//    placeholder;
//  - both valid: the device copy when it was saved strictly later than the cloud copy, else the
//    cloud copy;
//  - one valid: the cloud copy unchanged;
//  - neither valid: the cloud copy repaired from both (see repairRecord).
UserData chooseRecord(std::optional<UserData> device, std::optional<UserData> cloud, int remixCatalogueSize);

// Repairs `cloud` from both copies and gives it a fresh checksum: the larger item counts, points
// and day; ownership flags (dances, stages, remixes) owned in either copy over the cloud copy's
// length; a 4 x 4 board of the larger cell values, no merge flags; the earlier shop-reward date and
// the later save date, both written in our date form. Costumes, choices, move and hasGrid stay the
// cloud copy's.
UserData repairRecord(UserData cloud, const UserData& device);

// A new record with checksum 0, so that it is never taken for a valid copy.
UserData placeholderRecord();

}  // namespace game
