// The player's choice of language in the settings: the system's language, or one the game has
// texts for. Kept in the preferences, so a restart plays in the language chosen.
#pragma once

#include <string>

#include "game/base/DeviceLanguage.h"

namespace game {

enum class LanguageChoice { System, Korean, English };

// The preferences' key; its value is "Korean", "English" or absent (the system's language).
inline constexpr const char* kLanguageChoiceKey = "Language";

// What the preferences hold (the system's language when nothing, or something unknown, is kept).
LanguageChoice storedLanguageChoice();
void storeLanguageChoice(LanguageChoice choice);
// The order the settings' button steps through: system, 한국어, English, and round again.
LanguageChoice nextLanguageChoice(LanguageChoice choice);
// The language a choice plays in on a system that speaks `system`.
DeviceLanguage languageOf(LanguageChoice choice, DeviceLanguage system);
// How the button names the choice: each language in its own words, the system's in the player's.
std::string languageChoiceName(LanguageChoice choice);

}  // namespace game
