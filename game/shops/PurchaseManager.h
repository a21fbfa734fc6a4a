// Buys the item page's offers with celebrity points: asks first, then adds the items, takes the
// points and saves with the cloud copy.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/shops/ProductInfo.h"

namespace game {

class LCShop;

class PurchaseManager : public engine::Behaviour {
 public:
  static inline engine::Ref<PurchaseManager> instance;
  engine::Ref<LCShop> shop;

  void awake() override;

  // Offers `product` with a question, or says the points are short.
  void PurchaseItem(const ProductInfo& product);

 private:
  void confirm(int handle, const ProductInfo& product);
};

}  // namespace game
