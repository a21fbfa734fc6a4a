// One stage of the dance set panel's stage page, for looking only: its name, description and
// picture, and either its price behind a lock or the unlocked mark.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"

namespace game {

class StageListItem : public engine::Behaviour {
 public:
  int _itemKey = 0;
  engine::Ref<engine::Text> itemName;
  engine::Ref<engine::Text> itemDescription;
  engine::Ref<engine::Image> itemImage;
  engine::Color activeColor = engine::Color::white();
  engine::Color inactiveColor{0.35f, 0.33f, 0.42f, 1};
  engine::Ref<engine::Object> lockPanel;
  engine::Ref<engine::Text> dancePoint;
  engine::Ref<engine::Object> check;

  // Refreshes from the catalogue and the player record each time the entry is shown.
  void onEnable() override;
  void refresh();
};

}  // namespace game
