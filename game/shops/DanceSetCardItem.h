// One dance set card of the dance set panel: its lock state and price, a still picture that turns
// into the live model view while the card is selected, and the adopt button of an owned set.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"

namespace game {

using IndexCallback = std::function<void(int index)>;
using OnSelectIndex = std::function<void(int index)>;

class DanceSetCardItem : public engine::Behaviour {
 public:
  int danceSetId = 0;
  bool isActive = false;   // the set is owned
  bool isAdopted = false;  // the set is in use
  OnSelectIndex onSelect;
  IndexCallback onAdopt;

  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Image> panelImage;
  std::string activeImage, inactiveImage;
  engine::Ref<engine::Object> lockImage;
  engine::Ref<engine::Text> dancePoint;
  engine::Ref<engine::Button> adoptButton;
  engine::Ref<engine::Text> adoptText2;
  engine::Ref<engine::Object> adoptedText;
  engine::Ref<engine::Object> check;
  engine::Ref<engine::Button> button;  // the card itself

  void start() override;
  // Reads the card's state from the player record and shows it; the set in use is selected and
  // reported to `onSelect` at once.
  void SetData(OnSelectIndex onSelect, IndexCallback onAdopt);
  void Select();
  void Unselect();
  void AdoptDanceSet();
  void UnadoptDanceSet();

 private:
  void wireAdopt();
};

}  // namespace game
