#include "game/progression/RecordChoice.h"

#include <algorithm>
#include <cstddef>

#include "game/base/RecordDate.h"

namespace game {
namespace {

constexpr int kBoardEdge = 4;

// Over the cloud copy's length, a flag is owned when either copy owns it; a flag the device copy
// lacks counts as not owned.
void mergeOwned(std::vector<bool>& cloud, const std::vector<bool>& device) {
  const std::size_t shared = std::min(cloud.size(), device.size());
  for (std::size_t i = 0; i < shared; ++i) cloud[i] = cloud[i] || device[i];
}

}  // namespace

std::vector<bool> ExpendBoolArray(const std::vector<bool>& bools, int expand) {
  const auto length = static_cast<std::size_t>(std::max(expand, 0));
  std::vector<bool> result(length, false);
  std::copy_n(bools.begin(), std::min(length, bools.size()), result.begin());
  return result;
}

UserData placeholderRecord() {
  UserData placeholder;
  placeholder.checkSum = 0;
  return placeholder;
}

UserData repairRecord(UserData c, const UserData& d) {
  c.deleteBlockItemCount = std::max(c.deleteBlockItemCount, d.deleteBlockItemCount);
  c.deleteGroupItemCount = std::max(c.deleteGroupItemCount, d.deleteGroupItemCount);
  c.changeBlockItemCount = std::max(c.changeBlockItemCount, d.changeBlockItemCount);
  c.celebrity = std::max(c.celebrity, d.celebrity);
  c.dancePoint = std::max(c.dancePoint, d.dancePoint);
  c.day = std::max(c.day, d.day);

  mergeOwned(c.myDances, d.myDances);
  mergeOwned(c.myStages, d.myStages);
  mergeOwned(c.myRemixes, d.myRemixes);

  c.gridScale = kBoardEdge;
  c.score = std::max(c.score, d.score);

  // The shop reward must not come back sooner than either copy allows, and the save stamp must
  // not fall behind either copy.
  c.lastShopAdsShowDatetime =
      std::min(RecordDate::parse(c.lastShopAdsShowDatetime), RecordDate::parse(d.lastShopAdsShowDatetime)).format();
  c.lastSaveDatetime =
      std::max(RecordDate::parse(c.lastSaveDatetime), RecordDate::parse(d.lastSaveDatetime)).format();

  // The board is read after the board size became 4, so the cloud copy's rows are read as 4 x 4.
  const Grid fromCloud = c.GetGrid();
  const Grid fromDevice = d.GetGrid();
  Grid board{};
  for (int x = 0; x < kBoardEdge; ++x) {
    for (int y = 0; y < kBoardEdge; ++y) {
      const int a = fromCloud[x][y];
      const int b = fromDevice[x][y];
      board[x][y] = a < 0 && b < 0 ? 0 : std::max(a, b);
    }
  }
  c.SetGrid(kBoardEdge, board, BGrid{});

  c.makeChecksum();
  return c;
}

UserData chooseRecord(std::optional<UserData> device, std::optional<UserData> cloud, int remixCatalogueSize) {
  // Judged before the cut: a valid copy that owns more remixes than the catalogue lists must stay
  // valid, or it would be repaired against a placeholder or lose to an older cloud copy.
  const bool deviceValid = UserData::IsValidate(device);
  if (device && static_cast<long long>(device->myRemixes.size()) > remixCatalogueSize) {
    device->myRemixes = ExpendBoolArray(device->myRemixes, remixCatalogueSize);
  }
  bool cloudValid = UserData::IsValidate(cloud);

  if (!cloud) {
    if (!device) return UserData();
    if (deviceValid) return std::move(*device);
    cloud = placeholderRecord();
    cloudValid = false;
  } else if (!device) {
    if (cloudValid) return std::move(*cloud);
    device = placeholderRecord();
  }

  if (deviceValid && cloudValid) {
    const RecordDate cloudSaved = RecordDate::parse(cloud->lastSaveDatetime);
    const RecordDate deviceSaved = RecordDate::parse(device->lastSaveDatetime);
    return cloudSaved < deviceSaved ? std::move(*device) : std::move(*cloud);
  }
  if (deviceValid || cloudValid) return std::move(*cloud);
  return repairRecord(std::move(*cloud), *device);
}

}  // namespace game
