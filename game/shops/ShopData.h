// The shop's content as a designer edits it, "Data/ShopData.json": the item offers and the costumes.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Status.h"
#include "game/shops/ProductInfo.h"

namespace game {

inline constexpr const char* kShopDataResource = "Data/ShopData.json";
inline constexpr size_t kCostumCount = 9;

struct ShopData {
  std::vector<ProductInfo> products;
  std::vector<CostumData> costums;  // index i at position i
};

// Strict reader: an error says what is wrong (not JSON, a missing field, an unknown item, a
// negative price, a costume index out of place, not nine costumes).
engine::Result<ShopData> parseShopData(std::string_view json);
ShopData defaultShopData();
// A missing or damaged file is logged once and the built-in content is used.
ShopData loadShopData();

}  // namespace game
