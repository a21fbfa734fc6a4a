// One card of the costume page: the costume's still preview or, on the active card, the live
// picture of the model view; a button that buys the costume or, once owned, selects it.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "game/shops/ProductInfo.h"

namespace game {

using OnSelectIndex = std::function<void(int)>;

class CostumCardItem : public engine::Behaviour {
 public:
  int index = 0;
  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::Image> prevImage;
  engine::Ref<engine::Button> buyButton;
  engine::Ref<engine::Text> adoptedText;
  engine::Ref<engine::Object> check;
  // Tapping the card outside its button.
  engine::Ref<engine::Button> cardButton;
  OnSelectIndex onSelect, onActive, onBuy;

  // Shows the costume: owned cards select, the others buy; the costume in use is marked and active.
  void SetData(const CostumData& data, bool owned, bool inUse, OnSelectIndex select, OnSelectIndex active,
               OnSelectIndex buy);
  // Switches the button to the owned state: the costume's title, selecting on a tap.
  void SetOwned(const CostumData& data);

  void ActiveCard();
  void Inactive();
  void Select();
  void Unselect();
  bool isActive() const { return mActive; }

 private:
  engine::Text* buyLabel() const;
  bool mActive = false;
};

}  // namespace game
