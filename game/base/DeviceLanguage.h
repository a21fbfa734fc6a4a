// The device's system languages. The member names are also the column names of the text table
// and the values of the font table's "Language" column (exact, case-sensitive).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class DeviceLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
  Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian,
  Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian,
  SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
  ChineseSimplified, ChineseTraditional, Unknown,
};

// The member's name ("Korean").
std::string_view toString(DeviceLanguage language);
// The member named exactly `name`, or nothing.
std::optional<DeviceLanguage> parseDeviceLanguage(std::string_view name);

// The language of a POSIX locale name such as "ko_KR.UTF-8", "en_GB" or "zh_TW"; Unknown for
// "C", "POSIX", an empty name or a language without a member.
DeviceLanguage languageFromLocale(std::string_view locale);

// The language the desktop's locale asks for: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty decides (as the C library does for messages).
DeviceLanguage languageFromEnvironment();

}  // namespace game
