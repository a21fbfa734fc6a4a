// One offer button of the item page.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "game/shops/ProductInfo.h"

namespace game {

class ShopElement : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> purchaseButton;
  engine::Ref<engine::Text> priceText;
  ProductInfo info;
  // The player's celebrity points (nothing while there is no player); the shop sets it.
  std::function<std::optional<int>()> balance;

  // Replaces the button's actions with the purchase of `info` and shows the price.
  void start() override;
  // An offer the player cannot afford looks it (dimmed, its price in red); it still answers a
  // press, with the notice that says why nothing is bought.
  void update() override;
  bool looksAffordable() const { return mAffordable; }

  // A price in its shortest decimal form: 30 shows as "30", 10.9 as "10.9".
  static std::string priceLabel(float price);

 private:
  void showAffordable(bool affordable);
  bool mAffordable = true;
  engine::Color mButtonColour = engine::Color::white(), mPriceColour = engine::Color::white();
};

}  // namespace game
