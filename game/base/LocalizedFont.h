// A text control that takes only the current language's font (its text is not localised).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"

namespace game {

class LocalizedFont : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;  // the linked control, found on the same object

  // The first activation links the control, registers with the manager and updates.
  void onEnable() override;
  void UpdateLocalizedFont();

 private:
  bool mRegistered = false;
};

}  // namespace game
