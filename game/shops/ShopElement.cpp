/*
 * Runs one offer button from wiring to press. At start it connects the button to the purchase and
 * remembers the colours the button and price were built with. After that it asks for the player's
 * points on each update and repaints when the offer crosses between affordable and not.
 */
#include "game/shops/ShopElement.h"

#include "engine/core/FloatText.h"

#include <charconv>

#include "game/audio/EffectPlayer.h"
#include "game/progression/GameSetting.h"
#include "game/shops/PurchaseManager.h"

namespace game {

std::string ShopElement::priceLabel(float price) {
  std::string text = engine::shortestText(price);
  return text.empty() ? std::string("0") : text;
}

void ShopElement::start() {
  if (purchaseButton) {
    purchaseButton->onClick.removeAllListeners();
    // Reads info at the press, not at the wiring, while the price text is written just once, in
    // start.
    purchaseButton->onClick.addListener([self = engine::Ref<ShopElement>(this)] {
      if (!self) return;
      if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->buttonTouch, false);
      if (PurchaseManager::instance) PurchaseManager::instance->PurchaseItem(self->info);
    });
  }
  if (priceText) {
    priceText->text = priceLabel(info.price);
    // Taken before the first update, because showAffordable works from these colours: dimming the
    // current colour instead would darken it further each time.
    mPriceColour = priceText->color;
  }
  if (purchaseButton)
    if (auto* image = purchaseButton->object().getComponent<engine::Image>()) mButtonColour = image->color;
  update();
}

void ShopElement::update() {
  const std::optional<int> points = balance ? balance() : std::nullopt;
  // With no balance to compare, the offer keeps its last look.
  if (!points) return;
  // Exactly enough is enough: 30 points afford a price of 30.
  const bool affordable = static_cast<float>(*points) >= info.price;
  if (affordable != mAffordable) showAffordable(affordable);
}

void ShopElement::showAffordable(bool affordable) {
  mAffordable = affordable;
  if (purchaseButton) {
    if (auto* image = purchaseButton->object().getComponent<engine::Image>()) {
      const engine::Color c = mButtonColour;
      image->color = affordable ? c : engine::Color{c.r * 0.5f, c.g * 0.5f, c.b * 0.55f, c.a};
    }
  }
  if (priceText) priceText->color = affordable ? mPriceColour : engine::Color{1.0f, 0.45f, 0.5f, 1};
}

}  // namespace game
