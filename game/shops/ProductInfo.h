// The shop's offers and costumes as the layout sets them.
#pragma once

#include <string>

#include "game/rules/BoardItems.h"

namespace game {

enum class ShopElementType { Item = 0, Coin = 1 };

// One offer of the item page: `value` items of one kind for `price` celebrity points.
struct ProductInfo {
  ShopElementType productType = ShopElementType::Item;
  game::ItemType ItemType = game::ItemType::None;
  int value = 1;
  float price = 0;
};

// One costume; `index` is its place in the shop's list and in the record's `myCostumes`.
struct CostumData {
  int index = 0;
  std::string title;
  int price = 0;
};

}  // namespace game
