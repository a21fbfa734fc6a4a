/*
 * Converts languages to names and back, and reduces locale names to languages. The enum's numeric
 * value is the index into the name table, while locale codes are found by a linear search through
 * a second table. The environment lookup only chooses which string the locale parser gets.
 */
#include "game/base/DeviceLanguage.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace game {
namespace {

// Must list the names in the enum's order, since toString indexes it and parseDeviceLanguage casts
// the index back: Korean is value 23 and stands at index 23. A new member needs its name at the
// same position.
constexpr std::array<std::string_view, 43> kNames = {
    "Afrikaans", "Arabic",   "Basque",     "Belarusian", "Bulgarian", "Catalan",    "Chinese",
    "Czech",     "Danish",   "Dutch",      "English",    "Estonian",  "Faroese",    "Finnish",
    "French",    "German",   "Greek",      "Hebrew",     "Hungarian", "Icelandic",  "Indonesian",
    "Italian",   "Japanese", "Korean",     "Latvian",    "Lithuanian", "Norwegian", "Polish",
    "Portuguese", "Romanian", "Russian",   "SerboCroatian", "Slovak", "Slovenian",  "Spanish",
    "Swedish",   "Thai",     "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown",
};

// Codes are compared with lowered text, so an entry has to be lower case to match.
struct LocaleCode {
  std::string_view code;
  DeviceLanguage language;
};

// ISO 639 codes of the languages the device list knows.
constexpr LocaleCode kCodes[] = {
    {"af", DeviceLanguage::Afrikaans}, {"ar", DeviceLanguage::Arabic},     {"eu", DeviceLanguage::Basque},
    {"be", DeviceLanguage::Belarusian}, {"bg", DeviceLanguage::Bulgarian}, {"ca", DeviceLanguage::Catalan},
    {"cs", DeviceLanguage::Czech},     {"da", DeviceLanguage::Danish},     {"nl", DeviceLanguage::Dutch},
    {"en", DeviceLanguage::English},   {"et", DeviceLanguage::Estonian},   {"fo", DeviceLanguage::Faroese},
    {"fi", DeviceLanguage::Finnish},   {"fr", DeviceLanguage::French},     {"de", DeviceLanguage::German},
    {"el", DeviceLanguage::Greek},     {"he", DeviceLanguage::Hebrew},     {"iw", DeviceLanguage::Hebrew},
    {"hu", DeviceLanguage::Hungarian}, {"is", DeviceLanguage::Icelandic},  {"id", DeviceLanguage::Indonesian},
    {"in", DeviceLanguage::Indonesian}, {"it", DeviceLanguage::Italian},   {"ja", DeviceLanguage::Japanese},
    {"ko", DeviceLanguage::Korean},    {"lv", DeviceLanguage::Latvian},    {"lt", DeviceLanguage::Lithuanian},
    {"no", DeviceLanguage::Norwegian}, {"nb", DeviceLanguage::Norwegian},  {"nn", DeviceLanguage::Norwegian},
    {"pl", DeviceLanguage::Polish},    {"pt", DeviceLanguage::Portuguese}, {"ro", DeviceLanguage::Romanian},
    {"ru", DeviceLanguage::Russian},   {"sh", DeviceLanguage::SerboCroatian}, {"sr", DeviceLanguage::SerboCroatian},
    {"hr", DeviceLanguage::SerboCroatian}, {"bs", DeviceLanguage::SerboCroatian}, {"sk", DeviceLanguage::Slovak},
    {"sl", DeviceLanguage::Slovenian}, {"es", DeviceLanguage::Spanish},    {"sv", DeviceLanguage::Swedish},
    {"th", DeviceLanguage::Thai},      {"tr", DeviceLanguage::Turkish},    {"uk", DeviceLanguage::Ukrainian},
    {"vi", DeviceLanguage::Vietnamese},
};

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char step matters because std::tolower is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string_view toString(DeviceLanguage language) {
  const auto i = static_cast<size_t>(language);
  // A value cast from outside the enum reads as "Unknown" instead of running past the table.
  return i < kNames.size() ? kNames[i] : "Unknown";
}

std::optional<DeviceLanguage> parseDeviceLanguage(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<DeviceLanguage>(i);
  }
  return std::nullopt;
}

DeviceLanguage languageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::string name = lower(locale.substr(0, locale.find_first_of(".@")));
  // "zh_TW.UTF-8" was cut and lowered to "zh_tw" above; here it splits into "zh" and "tw". A
  // hyphen separates as well as an underscore.
  const std::string language = name.substr(0, name.find_first_of("_-"));
  // For a bare "en" both sizes are 2, and substr(3) would throw, so the territory stays empty.
  const std::string territory = name.size() > language.size() ? name.substr(language.size() + 1) : std::string();
  if (language == "zh") {
    if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant") {
      return DeviceLanguage::ChineseTraditional;
    }
    // Bare "zh" and territories not listed above, such as "cn", land here. The plain Chinese
    // member is never the result of a locale.
    return DeviceLanguage::ChineseSimplified;
  }
  for (const LocaleCode& c : kCodes) {
    // The territory plays no part here: "pt_BR" and "pt_PT" both give Portuguese.
    if (c.code == language) return c.language;
  }
  return DeviceLanguage::Unknown;
}

DeviceLanguage languageFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first non-empty variable ends the search even when it names no known language: LC_ALL=C
    // gives Unknown although LANG may say ko_KR.
    if (value && *value) return languageFromLocale(value);
  }
  return DeviceLanguage::Unknown;
}

}  // namespace game
