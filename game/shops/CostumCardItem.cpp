/*
 * Draws one costume card and forwards its taps to the callbacks its owner supplies. SetData()
 * comes first, as it stores the index and callbacks and wires the buttons; SetOwned() later turns
 * a buying card into a selecting one. Being active (live or still picture) and being selected
 * (marks shown, button hidden) are separate states, changed by separate pairs of methods.
 */
#include "game/shops/CostumCardItem.h"

#include <string>

namespace game {

engine::Text* CostumCardItem::buyLabel() const {
  return buyButton ? buyButton->object().getComponentInChildren<engine::Text>(true) : nullptr;
}

void CostumCardItem::SetData(const CostumData& data, bool owned, bool inUse, OnSelectIndex select,
                             OnSelectIndex active, OnSelectIndex buy) {
  index = data.index;
  onSelect = std::move(select);
  onActive = std::move(active);
  onBuy = std::move(buy);
  // Everything goes back to the look of a card not in use, so marks from an earlier filling do not
  // remain.
  if (buyButton) buyButton->object().setActive(true);
  if (adoptedText) adoptedText->object().setActive(false);
  if (check) check->setActive(false);
  if (owned) {
    SetOwned(data);
  } else if (buyButton) {
    // Without this, a card filled twice would call onBuy twice for one tap.
    buyButton->onClick.removeAllListeners();
    if (engine::Text* label = buyLabel()) label->text = std::to_string(data.price);
    buyButton->onClick.addListener([self = engine::Ref<CostumCardItem>(this)] {
      if (self && self->onBuy) self->onBuy(self->index);
    });
  }
  // A card not in use keeps whichever picture it had, so an owner refilling cards calls Inactive()
  // beforehand, as LCShop::InitCostum() does.
  if (inUse) {
    if (buyButton) buyButton->object().setActive(false);
    if (adoptedText) adoptedText->object().setActive(true);
    if (check) check->setActive(true);
    ActiveCard();
  }
  if (cardButton) {
    cardButton->onClick.removeAllListeners();
    cardButton->onClick.addListener([self = engine::Ref<CostumCardItem>(this)] {
      if (self && self->onActive) self->onActive(self->index);
    });
  }
}

void CostumCardItem::SetOwned(const CostumData& data) {
  if (!buyButton) return;
  // The buying handler must go, or a tap on the card just bought would ask to buy it again as
  // well.
  buyButton->onClick.removeAllListeners();
  if (engine::Text* label = buyLabel()) label->text = data.title;
  buyButton->onClick.addListener([self = engine::Ref<CostumCardItem>(this)] {
    if (self && self->onSelect) self->onSelect(self->index);
  });
}

void CostumCardItem::ActiveCard() {
  mActive = true;
  if (rawImage) rawImage->object().setActive(true);
  if (prevImage) prevImage->object().setActive(false);
}

void CostumCardItem::Inactive() {
  mActive = false;
  if (rawImage) rawImage->object().setActive(false);
  if (prevImage) prevImage->object().setActive(true);
}

void CostumCardItem::Select() {
  if (check) check->setActive(true);
  if (adoptedText) adoptedText->object().setActive(true);
  if (buyButton) buyButton->object().setActive(false);
}

void CostumCardItem::Unselect() {
  if (check) check->setActive(false);
  if (adoptedText) adoptedText->object().setActive(false);
  if (buyButton) buyButton->object().setActive(true);
}

}  // namespace game
