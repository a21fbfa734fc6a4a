/*
 * Wires an offer's button so that a click plays the touch sound and hands the offer to
 * PurchaseManager, and writes the price label at start.
 */
#include "game/shops/ShopElement.h"

#include <charconv>

#include "game/audio/EffectPlayer.h"
#include "game/progression/GameSetting.h"
#include "game/shops/PurchaseManager.h"

namespace game {

std::string ShopElement::priceLabel(float price) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string is built up to end.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, price);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

void ShopElement::start() {
  if (purchaseButton) {
    // Cleared first, so one click cannot ask for the purchase twice.
    purchaseButton->onClick.removeAllListeners();
    purchaseButton->onClick.addListener([self = engine::Ref<ShopElement>(this)] {
      if (!self) return;
      if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->buttonTouch, false);
      if (PurchaseManager::instance) PurchaseManager::instance->PurchaseItem(self->info);
    });
  }
  if (priceText) priceText->text = priceLabel(info.price);
}

}  // namespace game
