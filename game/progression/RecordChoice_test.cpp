/*
 * Exercises the start-up choice between the device and cloud copies of a record, one test per
 * combination of absent, valid and damaged copies. Records are built in memory, given a matching
 * checksum or one with a flipped bit, and passed to chooseRecord; the repair is reached only
 * through that call. The day field often serves as a marker that tells which copy came back. The
 * last two tests cover remix flags beyond the catalogue, which are cut on the device copy only.
 */
#include "game/progression/RecordChoice.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/base/RecordDate.h"

namespace game {
namespace {

// The remix count passed to chooseRecord. The tests with 20 remix flags rely on it being smaller
// than that.
constexpr int kCatalogue = 16;

// A record told apart by its day, saved at `saved`, valid unless `valid` is false.
UserData copyOf(int day, const char* saved, bool valid = true) {
  UserData data;
  data.day = day;
  data.lastSaveDatetime = saved;
  // The checksum has to come after the other fields are set; a test that edits the result later
  // must make it again.
  data.makeChecksum();
  // Flipping one bit is sure to differ from the checksum just made, whereas a fixed wrong number
  // could happen to match it.
  if (!valid) data.checkSum ^= 1;
  return data;
}

TEST(ExpendBoolArray, CutsAndPads) {
  const std::vector<bool> flags = {true, false, true};
  EXPECT_EQ(ExpendBoolArray(flags, 2), (std::vector<bool>{true, false}));
  EXPECT_EQ(ExpendBoolArray(flags, 3), flags);
  EXPECT_EQ(ExpendBoolArray(flags, 5), (std::vector<bool>{true, false, true, false, false}));
  EXPECT_TRUE(ExpendBoolArray(flags, 0).empty());
  // A negative length is raised to 0 before the array is sized, so it cannot turn into a huge
  // unsigned length.
  EXPECT_TRUE(ExpendBoolArray(flags, -1).empty());
}

TEST(ChooseRecord, NoCopyAtAllGivesANewRecord) {
  const UserData chosen = chooseRecord(std::nullopt, std::nullopt, kCatalogue);
  EXPECT_EQ(chosen, UserData());
  // chooseRecord returns a default record here without making a checksum, so a fresh UserData must
  // already carry a matching one.
  EXPECT_TRUE(chosen.IsValidate());
}

TEST(ChooseRecord, LoneValidCopyIsTaken) {
  const UserData device = copyOf(5, "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(chooseRecord(device, std::nullopt, kCatalogue), device);
  const UserData cloud = copyOf(6, "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(chooseRecord(std::nullopt, cloud, kCatalogue), cloud);
}

TEST(ChooseRecord, BothValidTheLaterSaveWinsAndATieGoesToTheCloud) {
  // Dates are compared as moments, not as text: 09:00 at +09:00 equals midnight UTC, so that row
  // is a tie although its text sorts later. An unreadable date loses to a readable one, and two
  // unreadable dates tie.
  struct Case {
    const char* deviceSaved;
    const char* cloudSaved;
    int winnerDay;  // 1: device, 2: cloud
  };
  const Case cases[] = {
      {"2026-01-01T00:00:00.001Z", "2026-01-01T00:00:00.000Z", 1},
      {"2026-01-01T00:00:00.000Z", "2026-01-01T00:00:00.000Z", 2},
      {"2026-01-01T09:00:00+09:00", "2026-01-01T00:00:00.000Z", 2},  // the same moment
      {"2025-12-31T23:59:59.999Z", "2026-01-01T00:00:00.000Z", 2},
      {"not a date", "2026-01-01T00:00:00.000Z", 2},
      {"2026-01-01T00:00:00.000Z", "not a date", 1},
      {"not a date", "neither", 2},
  };
  for (const Case& c : cases) {
    const UserData chosen = chooseRecord(copyOf(1, c.deviceSaved), copyOf(2, c.cloudSaved), kCatalogue);
    EXPECT_EQ(chosen.day, c.winnerDay) << c.deviceSaved << " vs " << c.cloudSaved;
    EXPECT_TRUE(chosen.IsValidate());
  }
}

TEST(ChooseRecord, OneValidCopyReturnsTheCloudCopyUnchanged) {
  const UserData validDevice = copyOf(1, "2026-01-01T00:00:00.000Z");
  const UserData damagedCloud = copyOf(2, "2025-01-01T00:00:00.000Z", false);
  EXPECT_EQ(chooseRecord(validDevice, damagedCloud, kCatalogue), damagedCloud);

  const UserData damagedDevice = copyOf(1, "2027-01-01T00:00:00.000Z", false);
  const UserData validCloud = copyOf(2, "2025-01-01T00:00:00.000Z");
  EXPECT_EQ(chooseRecord(damagedDevice, validCloud, kCatalogue), validCloud);
}

TEST(ChooseRecord, LoneDamagedCopyIsRepairedAgainstABlankRecord) {
  UserData device;
  // The numbers lie on both sides of the blank record's values, since the repair keeps the larger:
  // 1 gives way to 3, -5 to 0 and day 0 to 1, while 50 and 12 survive.
  device.deleteBlockItemCount = 1;
  device.celebrity = 50;
  device.dancePoint = -5;
  device.day = 0;
  device.score = 12;
  device.myDances = {false, false, true};
  device.myCostumes = {true, true};
  device.checkSum ^= 1;
  // The larger value wins whichever side the copy is on, but array lengths and costumes come from
  // the record in the cloud's place, so the two directions differ below.
  for (const bool onDevice : {true, false}) {
    const UserData chosen = onDevice ? chooseRecord(device, std::nullopt, kCatalogue)
                                     : chooseRecord(std::nullopt, device, kCatalogue);
    EXPECT_TRUE(chosen.IsValidate());
    EXPECT_EQ(chosen.deleteBlockItemCount, 3);
    EXPECT_EQ(chosen.celebrity, 50);
    EXPECT_EQ(chosen.dancePoint, 0);
    EXPECT_EQ(chosen.day, 1);
    EXPECT_EQ(chosen.score, 12);
    if (onDevice) {
      // The blank record is the one repaired: its lengths, its costumes.
      EXPECT_EQ(chosen.myDances, (std::vector<bool>{true, false, true, false, false, false}));
      EXPECT_EQ(chosen.myCostumes, std::vector<bool>(9, false));
    } else {
      // Now the stored copy is the one repaired, so its three flags set the length; the first is
      // true only because the blank record owns that dance.
      EXPECT_EQ(chosen.myDances, (std::vector<bool>{true, false, true}));
      EXPECT_EQ(chosen.myCostumes, (std::vector<bool>{true, true}));
    }
  }
}

TEST(ChooseRecord, TwoDamagedCopiesAreMerged) {
  UserData cloud;
  cloud.deleteGroupItemCount = 9;
  cloud.changeBlockItemCount = 0;
  cloud.currentDance = 2;
  cloud.currentRemix = 3;
  cloud.currentCostum = 4;
  cloud.move = 70;
  cloud.hasGrid = true;
  cloud.score = 100;
  cloud.myStages = {true, false, false};
  cloud.myCostumes = {false, true};
  cloud.lastShopAdsShowDatetime = "2026-05-01T00:00:00Z";
  cloud.lastSaveDatetime = "2026-05-01T00:00:00Z";
  cloud.gridScale = 3;
  // Cells are paired with the device's: -4 and -8 are both negative and give 0, 2 and 4 give 4,
  // and 8 against a missing cell stays 8.
  cloud.grid[0].values = {-4, 2, 0, 8};
  cloud.grid[3].values = {16, 0, -2, 0};
  // Merge flags are set here so that the check for an empty BGrid shows that the repair drops
  // them.
  cloud.grid[2].bools = {true, true, true, true};
  cloud.checkSum ^= 1;

  UserData device;
  device.deleteGroupItemCount = 1;
  device.changeBlockItemCount = 7;
  device.move = 5;
  device.score = 300;
  // One flag shorter than the cloud's array, so the third stage is decided by the cloud copy
  // alone.
  device.myStages = {false, true};
  device.myCostumes = {true, true, true};
  // Two hours ahead of UTC, so this is 22:00 on March 31, the earlier of the two reward dates.
  device.lastShopAdsShowDatetime = "2026-04-01T00:00:00.250+02:00";
  device.lastSaveDatetime = "2026-06-01T00:00:00.5Z";
  device.grid[0].values = {-8, 4};  // a short row: the rest reads empty
  device.grid[3].values = {2, 0, -2, 0};
  device.checkSum ^= 1;

  const UserData chosen = chooseRecord(device, cloud, kCatalogue);
  EXPECT_TRUE(chosen.IsValidate());
  EXPECT_EQ(chosen.deleteGroupItemCount, 9);
  EXPECT_EQ(chosen.changeBlockItemCount, 7);
  EXPECT_EQ(chosen.score, 300);
  EXPECT_EQ(chosen.myStages, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(chosen.myCostumes, cloud.myCostumes);
  EXPECT_EQ(chosen.lastShopAdsShowDatetime, "2026-03-31T22:00:00.250Z");
  EXPECT_EQ(chosen.lastSaveDatetime, "2026-06-01T00:00:00.500Z");
  EXPECT_EQ(chosen.gridScale, 4);
  // The cloud board is read as 4 x 4 once its size is 4, so its fourth row and column count.
  const Grid expected = {{{0, 4, 0, 8}, {0, 0, 0, 0}, {0, 0, 0, 0}, {16, 0, 0, 0}}};
  EXPECT_EQ(chosen.GetGrid(), expected);
  EXPECT_EQ(chosen.GetBGrid(), BGrid{});
  EXPECT_EQ(chosen.grid.size(), 4u);
  EXPECT_EQ(chosen.currentDance, 2);
  EXPECT_EQ(chosen.currentRemix, 3);
  EXPECT_EQ(chosen.currentCostum, 4);
  EXPECT_EQ(chosen.move, 70);
  EXPECT_TRUE(chosen.hasGrid);
}

TEST(ChooseRecord, ADeviceCopyOwningMoreRemixesThanTheCatalogueStaysValid) {
  UserData device = copyOf(1, "2026-02-01T00:00:00.000Z");
  device.myRemixes = std::vector<bool>(20, true);
  // Made again because copyOf computed the checksum before the 20 flags were put in.
  device.makeChecksum();
  const std::uint16_t stored = device.checkSum;

  const UserData alone = chooseRecord(device, std::nullopt, kCatalogue);
  EXPECT_EQ(alone.day, 1);
  EXPECT_EQ(alone.myRemixes, std::vector<bool>(16, true));
  EXPECT_EQ(alone.checkSum, stored);  // the next save gives it a fresh checksum

  const UserData olderCloud = copyOf(2, "2026-01-01T00:00:00.000Z");
  // This shows that validity is judged before the cut: with the 16 remaining flags the stored
  // checksum would no longer match, and the older cloud copy, day 2, would be returned.
  EXPECT_EQ(chooseRecord(device, olderCloud, kCatalogue).day, 1);
}

TEST(ChooseRecord, TheCloudCopyKeepsItsRemixFlags) {
  UserData cloud = copyOf(2, "2026-01-01T00:00:00.000Z");
  cloud.myRemixes = std::vector<bool>(20, true);
  cloud.makeChecksum();
  // Full equality covers all 20 flags and the stored checksum.
  EXPECT_EQ(chooseRecord(std::nullopt, cloud, kCatalogue), cloud);
}

}  // namespace
}  // namespace game
