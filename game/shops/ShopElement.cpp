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
    purchaseButton->onClick.addListener([self = engine::Ref<ShopElement>(this)] {
      if (!self) return;
      if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->buttonTouch, false);
      if (PurchaseManager::instance) PurchaseManager::instance->PurchaseItem(self->info);
    });
  }
  if (priceText) priceText->text = priceLabel(info.price);
}

}  // namespace game
