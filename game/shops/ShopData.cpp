/*
 * Turns the shop's JSON text into offers and costumes, with a built-in set to fall back on.
 * loadShopData reads the resource and hands the text to parseShopData; a failure in either step is
 * logged and answered with defaultShopData, so the caller gets usable content both ways. Inside
 * the parser a broken rule is thrown, and one catch turns it into an error status.
 */
#include "game/shops/ShopData.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace game {
namespace {

using nlohmann::json;

// The match is exact and case-sensitive, and "None" is refused like an unknown name, so a parsed
// offer has a real kind.
ItemType itemTypeOf(const std::string& name) {
  if (name == "Ban") return ItemType::Ban;
  if (name == "Trim") return ItemType::Trim;
  if (name == "Change") return ItemType::Change;
  throw std::runtime_error("unknown item \"" + name + "\" (Ban, Trim or Change)");
}

}  // namespace

engine::Result<ShopData> parseShopData(std::string_view text) {
  try {
    const json root = json::parse(text);
    ShopData d;
    // at throws when the key is missing, which ends in the catch below with the library's message
    // naming the key.
    for (const json& p : root.at("products")) {
      ProductInfo info;
      info.productType = ShopElementType::Item;
      info.ItemType = itemTypeOf(p.at("item").get<std::string>());
      info.value = p.at("value").get<int>();
      info.price = p.at("price").get<float>();
      if (info.value <= 0) throw std::runtime_error("an offer adds no items");
      // The negated comparison also catches NaN, for which price < 0 would be false; isfinite adds
      // infinity.
      if (!(info.price >= 0) || !std::isfinite(info.price)) throw std::runtime_error("an offer has a negative price");
      d.products.push_back(info);
    }
    for (const json& c : root.at("costums")) {
      CostumData costum;
      costum.index = c.at("index").get<int>();
      costum.title = c.at("title").get<std::string>();
      costum.price = c.at("price").get<int>();
      // The index must equal the number of costumes read so far: the third entry must say 2. This
      // refuses gaps, duplicates and a changed order, so an index can be used as a position in the
      // list.
      if (costum.index != static_cast<int>(d.costums.size())) {
        throw std::runtime_error("costume " + std::to_string(costum.index) + " is out of place");
      }
      if (costum.price < 0) throw std::runtime_error("costume " + std::to_string(costum.index) + " has a negative price");
      d.costums.push_back(costum);
    }
    if (d.costums.size() != kCostumCount) throw std::runtime_error("the shop needs nine costumes");
    return d;
  } catch (const std::exception& e) {
    return engine::Status::error(std::string("shop data: ") + e.what());
  }
}

ShopData defaultShopData() {
  ShopData d;
  // A new player's 20 points buy one single item, never two.
  d.products = {{ShopElementType::Item, ItemType::Ban, 1, 12},    {ShopElementType::Item, ItemType::Ban, 3, 30},
                {ShopElementType::Item, ItemType::Trim, 1, 16},   {ShopElementType::Item, ItemType::Trim, 3, 40},
                {ShopElementType::Item, ItemType::Change, 1, 14}, {ShopElementType::Item, ItemType::Change, 3, 35}};
  const char* titles[] = {"Stage Classic", "Street", "Disco", "Tuxedo", "Sporty", "Rocker", "Summer", "Idol", "Royal"};
  const int prices[] = {0, 30, 40, 50, 60, 80, 100, 120, 150};
  // The position serves as the index, which keeps the same rule the parser enforces.
  for (int i = 0; i < static_cast<int>(kCostumCount); ++i) d.costums.push_back({i, titles[i], prices[i]});
  return d;
}

ShopData loadShopData() {
  auto text = engine::loadResourceBytes(kShopDataResource);
  if (!text) {
    engine::logError(text.message() + "; using the built-in shop");
    return defaultShopData();
  }
  auto data = parseShopData(*text);
  if (!data) {
    engine::logError(std::string(kShopDataResource) + " is damaged (" + data.message() + "); using the built-in shop");
    return defaultShopData();
  }
  return std::move(*data);
}

}  // namespace game
