/*
 * Checks the name table against the enum, locale names of several shapes, and the order in which
 * the environment variables are consulted. The environment test changes the variables of its own
 * process and leaves all three unset at the end, whatever they held before.
 */
#include "game/base/DeviceLanguage.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(DeviceLanguage, NamesRoundTripExactly) {
  // Walks the numeric values from 0, which covers the enum only while Unknown stays its last
  // member.
  for (int i = 0; i <= static_cast<int>(DeviceLanguage::Unknown); ++i) {
    const auto language = static_cast<DeviceLanguage>(i);
    EXPECT_EQ(parseDeviceLanguage(toString(language)), language);
  }
  EXPECT_EQ(toString(DeviceLanguage::SerboCroatian), "SerboCroatian");
  EXPECT_EQ(parseDeviceLanguage("korean"), std::nullopt) << "matching is case-sensitive";
}

TEST(DeviceLanguage, LocalesMapToTheirLanguage) {
  // Covers a codeset, a modifier, a bare language, both Chinese scripts and names that match no
  // code.
  const std::pair<const char*, DeviceLanguage> cases[] = {
      {"ko_KR.UTF-8", DeviceLanguage::Korean},   {"en_US.UTF-8", DeviceLanguage::English},
      {"en", DeviceLanguage::English},            {"de_DE@euro", DeviceLanguage::German},
      {"zh_TW.UTF-8", DeviceLanguage::ChineseTraditional}, {"zh_CN", DeviceLanguage::ChineseSimplified},
      {"pt_BR", DeviceLanguage::Portuguese},      {"C", DeviceLanguage::Unknown},
      {"POSIX", DeviceLanguage::Unknown},         {"C.UTF-8", DeviceLanguage::Unknown},
      {"", DeviceLanguage::Unknown},              {"xx_YY", DeviceLanguage::Unknown},
  };
  for (const auto& [locale, expected] : cases) EXPECT_EQ(languageFromLocale(locale), expected) << locale;
}

TEST(DeviceLanguage, FirstSetLocaleVariableDecides) {
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
  ::setenv("LANG", "en_US.UTF-8", 1);
  // The empty LC_ALL is passed over, and LC_MESSAGES comes before LANG.
  EXPECT_EQ(languageFromEnvironment(), DeviceLanguage::Korean);
  ::setenv("LC_ALL", "fr_FR", 1);
  // LC_MESSAGES still says Korean here, so French shows that LC_ALL wins.
  EXPECT_EQ(languageFromEnvironment(), DeviceLanguage::French);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANG");
  EXPECT_EQ(languageFromEnvironment(), DeviceLanguage::Unknown);
}

}  // namespace
}  // namespace game
