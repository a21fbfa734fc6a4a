// The shop's content file: what the committed file offers a new player, and the damaged files
// the reader refuses with a reason.
#include "game/shops/ShopData.h"

#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "game/progression/UserData.h"

namespace game {
namespace {

// Reads the resource directly and not through loadShopData, whose built-in content would hide a
// missing or damaged file. With a starting balance of 20, a single has to cost more than 10 and at
// most 20.
TEST(ShopDataTest, TheCommittedShopLetsANewPlayerAffordOneItemOfEachKind) {
  auto text = engine::loadResourceBytes(kShopDataResource);
  ASSERT_TRUE(text.isOk()) << text.message();
  auto data = parseShopData(*text);
  ASSERT_TRUE(data.isOk()) << data.message();
  const int start = UserData{}.celebrity;
  for (ItemType type : {ItemType::Ban, ItemType::Trim, ItemType::Change}) {
    // An offer with any value other than 1 counts as a pack, and each kind must have exactly one
    // single and one pack.
    int singles = 0, packs = 0;
    for (const ProductInfo& p : data->products) {
      if (p.ItemType != type) continue;
      if (p.value == 1) {
        ++singles;
        EXPECT_LE(p.price, static_cast<float>(start)) << "a new player affords a single";
        EXPECT_GT(p.price * 2, static_cast<float>(start)) << "but not two";
      } else {
        ++packs;
      }
    }
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(packs, 1);
  }
  ASSERT_EQ(data->costums.size(), kCostumCount);
  EXPECT_EQ(data->costums[0].price, 0) << "the starting outfit";
  for (size_t i = 1; i < data->costums.size(); ++i) EXPECT_GT(data->costums[i].price, 0) << i;
  // Ownership is looked up by costume index, so the record's flags and the shop's list have to be
  // equally long.
  EXPECT_EQ(UserData{}.myCostumes.size(), kCostumCount) << "a new record has a flag per costume";
}

TEST(ShopDataTest, DamagedFilesAreRefusedWithTheReason) {
  // A valid list of nine, so the offer cases below fail for their own damage and not for the
  // costumes.
  const std::string nine =
      R"([{"index":0,"title":"a","price":0},{"index":1,"title":"b","price":1},{"index":2,"title":"c","price":1},)"
      R"({"index":3,"title":"d","price":1},{"index":4,"title":"e","price":1},{"index":5,"title":"f","price":1},)"
      R"({"index":6,"title":"g","price":1},{"index":7,"title":"h","price":1},{"index":8,"title":"i","price":1}])";
  const std::string ban = R"({"item":"Ban","value":1,"price":10})";
  // The reason is a fragment the error message must contain. The case with eight costumes cuts the
  // valid list at its last ",{" and closes it again. The one out of place has a single costume
  // with index 1 at position 0, which is refused before the number of costumes is tested.
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"not JSON", "{", "shop data"},
      {"an unknown item", R"({"products":[{"item":"Bomb","value":1,"price":1}],"costums":)" + nine + "}", "Bomb"},
      {"a negative price", R"({"products":[{"item":"Ban","value":1,"price":-1}],"costums":)" + nine + "}", "negative"},
      {"no items in an offer", R"({"products":[{"item":"Ban","value":0,"price":1}],"costums":)" + nine + "}", "no items"},
      {"a costume out of place",
       R"({"products":[)" + ban + R"(],"costums":[{"index":1,"title":"a","price":0}]})", "out of place"},
      {"eight costumes", R"({"products":[)" + ban + R"(],"costums":)" + nine.substr(0, nine.rfind(",{")) + "]}", "nine"},
      {"no costumes", R"({"products":[)" + ban + "]}", "costums"},
  };
  for (const Case& c : cases) {
    auto data = parseShopData(c.text);
    ASSERT_FALSE(data.isOk()) << c.name;
    EXPECT_NE(data.message().find(c.reason), std::string::npos) << c.name << ": " << data.message();
  }
  // The same pieces put together undamaged are accepted, which shows that the refusals above come
  // from the damage.
  EXPECT_TRUE(parseShopData(R"({"products":[)" + ban + R"(],"costums":)" + nine + "}").isOk());
}

}  // namespace
}  // namespace game
