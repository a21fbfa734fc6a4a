/*
 * Keeps the player's choice as a string in the preferences and maps it to a language, a button
 * label and the next choice. Storage needs a current engine that has preferences; without one,
 * reading gives System and storing does nothing. The mappings to a language and to the next choice
 * are pure functions.
 */
#include "game/base/LanguageChoice.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "game/base/LocalizationManager.h"

namespace game {

LanguageChoice storedLanguageChoice() {
  engine::Engine* engine = engine::Engine::currentOrNull();
  if (!engine || !engine->hasPreferences()) return LanguageChoice::System;
  const std::string kept = engine->preferences().getString(kLanguageChoiceKey, "");
  if (kept == "Korean") return LanguageChoice::Korean;
  if (kept == "English") return LanguageChoice::English;
  // An absent key was read as "" and ends here together with any unrecognised value.
  return LanguageChoice::System;
}

void storeLanguageChoice(LanguageChoice choice) {
  engine::Engine* engine = engine::Engine::currentOrNull();
  if (!engine || !engine->hasPreferences()) return;
  engine::Preferences& prefs = engine->preferences();
  switch (choice) {
    case LanguageChoice::System:
      // With the key gone, the next read finds neither known value and yields System.
      prefs.deleteKey(kLanguageChoiceKey);
      break;
    case LanguageChoice::Korean:
      prefs.setString(kLanguageChoiceKey, "Korean");
      break;
    case LanguageChoice::English:
      prefs.setString(kLanguageChoiceKey, "English");
      break;
  }
  prefs.save();
}

LanguageChoice nextLanguageChoice(LanguageChoice choice) {
  switch (choice) {
    case LanguageChoice::System:
      return LanguageChoice::Korean;
    case LanguageChoice::Korean:
      return LanguageChoice::English;
    // Leaves the switch for the System return below, which closes the cycle.
    case LanguageChoice::English:
      break;
  }
  return LanguageChoice::System;
}

DeviceLanguage languageOf(LanguageChoice choice, DeviceLanguage system) {
  switch (choice) {
    case LanguageChoice::Korean:
      return DeviceLanguage::Korean;
    case LanguageChoice::English:
      return DeviceLanguage::English;
    case LanguageChoice::System:
      break;
  }
  return system;
}

std::string languageChoiceName(LanguageChoice choice) {
  switch (choice) {
    case LanguageChoice::Korean:
      return "한국어";
    case LanguageChoice::English:
      return "English";
    case LanguageChoice::System:
      break;
  }
  // Looked up in the manager's current language, so the label has to be fetched again after a
  // language change.
  return L("Setting_Language_System");
}

}  // namespace game
