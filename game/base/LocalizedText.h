// A text control whose content comes from a localisation key: it shows the key's text in the
// current language, with the language's font, and follows every change of language.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"

namespace game {

class LocalizedText : public engine::Behaviour {
 public:
  // The localisation key, possibly carrying the "@local:" prefix.
  std::string key;
  // When not 0 the text is a format string and this number its argument {0}.
  float _value = 0;
  // When not empty the text is a format string and this its argument {0} (the game's version).
  std::string textArgument;
  engine::Ref<engine::Text> text;  // the linked control, found on the same object

  // The first activation links the control, registers with the manager and updates.
  void onEnable() override;

  // Re-reads the font and the text.
  void UpdateLocalizedText();
  // Stores the key, then updates.
  void SetKey(std::string newKey);

 private:
  bool mRegistered = false;
};

}  // namespace game
