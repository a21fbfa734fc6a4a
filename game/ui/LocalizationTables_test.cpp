// The game's own tables: complete in every listed language, stored in code page 949, and
// holding every key the code and the interface layout ask for.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Controls.h"
#include "game/base/LocalizationManager.h"
#include "game/base/LocalizedText.h"
#include "game/ui/PopupLayout.h"

namespace game {
namespace {

// Keys are matched by exact spelling, so an entry here has to be written just as it stands in the
// tables. Numbered keys are added by requiredKeys().
const char* const kCodeKeys[] = {
    "Club_Day", "Club_Earned", "Office_Dance_NPC_Comment", "Office_Stage_NPC_Comment", "Office_Music_NPC_Comment",
    "Office_Unlock", "Office_Unlocked", "Popup_New", "Popup_New_Dance", "Popup_New_Stage", "Popup_New_Music",
    "Popup_New_Btn_Show", "Popup_New_Btn_ShowLater", "Popup_Notice_Title", "Popup_Ads_Description",
    "Popup_Ads_Fail_Description", "Popup_Ads_Cancel_Description", "Popup_Btn_Confirm", "Popup_Btn_Cancel",
    "Popup_Buy_Ban_Title", "Popup_Buy_Ban_Description", "Popup_Buy_Switch_Title", "Popup_Buy_Switch_Description",
    "Popup_Buy_Refresh_Title", "Popup_Buy_Refresh_Description", "Popup_Shop_Title", "Popup_Shop_CoinNotEnough",
    "Popup_ExitGame_Tiitle", "Popup_ExitGame_Description", "Popup_ExitGame_SaveFail_Description",
    "Popup_ExitGame_Btn_QuitAnyway", "Popup_ExitGame_Btn_Stay", "Popup_Internet_Connection_Fail_Title",
    "Popup_Internet_Connection_Fail_Description", "Popup_Splash_InternetFail_Title",
    "Popup_Splash_InternetFail_Description", "Popup_Splash_LoginFail_Title", "Popup_Splash_LoginFail_Description",
    "Popup_Splash_DataLoadingFailed_Title", "Popup_Splash_DataLoadingFailed_Description",
    "Popup_Splash_UpdateNotice_Tiitle", "Popup_Splash_UpdateNotice_Description", "Popup_Coupon", "Coupon_Success",
    "Coupon_Invalid", "Coupon_Expired", "Coupon_AllUsed", "Coupon_Used", "Coupon_RequestFail",
};
// Keys whose text is a format string, with the placeholder it must carry.
const char* const kFormatKeys[] = {"Club_Day", "Club_Earned", "Office_Unlock", "Popup_Ads_Description"};

// Gives each test a fresh engine and manager. `log` is a member, so it is already capturing when
// SetUp() adds the LocalizationManager, and messages logged during loading can be checked.
class LocalizationTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The platform and system language are fixed before the manager is created, so the tests do
    // not depend on the machine they run on.
    engine.platform().kind = engine::RuntimePlatform::Android;
    engine.platform().systemLanguage = "Korean";
    engine::World::BuildScope scope(engine.world());
    manager = &engine.world().createObject("LocalizationManager").addComponent<LocalizationManager>();
  }
  std::set<std::string> requiredKeys() {
    std::set<std::string> keys(std::begin(kCodeKeys), std::end(kCodeKeys));
    // The three loops add numbered keys counted from zero: 0 to 5, 0 to 7 and 0 to 15, 30 in all.
    // The limits are written out here, so a new item in one of these families needs its limit
    // raised.
    for (int i = 0; i < 6; ++i) keys.insert("Office_Dace_" + std::to_string(i));
    for (int i = 0; i < 8; ++i) keys.insert("Office_Stage_" + std::to_string(i));
    for (int i = 0; i < 16; ++i) keys.insert("Office_Music_Description_" + std::to_string(i));
    return keys;
  }
  engine::Engine engine;
  engine::LogCapture log;
  LocalizationManager* manager = nullptr;
};

TEST_F(LocalizationTablesTest, LoadCleanlyAndListEnglishAndKorean) {
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  // An ASSERT, because the lookups below count on both languages being listed.
  ASSERT_EQ(manager->allLocalizedInfo.size(), 2u);
  EXPECT_EQ(manager->GetLocalizedInfo(DeviceLanguage::Korean)->name, "한국어");
  EXPECT_EQ(manager->GetLocalizedInfo(DeviceLanguage::English)->name, "English");
  for (const auto& [language, info] : manager->allLocalizedInfo) {
    EXPECT_EQ(info.font, "Fonts/NanumGothic.ttf") << toString(language);
    // An empty result means that the font named in the table was not found among the resources.
    EXPECT_FALSE(engine::resolveResource(info.font).empty());
  }
}

TEST_F(LocalizationTablesTest, EverySupportedLanguageHasEveryKey) {
  const auto keys = requiredKeys();
  for (const auto& [language, info] : manager->allLocalizedInfo) {
    for (const std::string& key : keys) {
      EXPECT_TRUE(manager->HasLocalizedValue(language, key)) << toString(language) << " lacks " << key;
    }
    // And every key of the table, so no player meets a missing text.
    for (const auto& [key, text] : manager->allLocalizedText.at(DeviceLanguage::English)) {
      // Compares each language with the English table. A key that only another language has is not
      // noticed here.
      EXPECT_TRUE(manager->HasLocalizedValue(language, key)) << toString(language) << " lacks " << key;
    }
  }
}

TEST_F(LocalizationTablesTest, TextsAreRealAndKeepTheirPlaceholders) {
  // Matches a brace followed by a digit, up to the closing brace: {0} and {0:N0} count, {name}
  // does not.
  const std::regex placeholder(R"(\{[0-9][^}]*\})");
  auto placeholders = [&](const std::string& text) {
    // A multiset ignores order but keeps the number of uses. "{0} of {1}" matches a translation
    // that puts {1} first, while using {0} twice against once is a mismatch.
    std::multiset<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) found.insert(it->str());
    return found;
  };
  const auto& english = manager->allLocalizedText.at(DeviceLanguage::English);
  const auto& korean = manager->allLocalizedText.at(DeviceLanguage::Korean);
  for (const auto& [key, text] : english) {
    // Stops the test at a missing key, since korean.at(key) below would throw.
    ASSERT_TRUE(korean.count(key)) << key;
    EXPECT_NE(text, key) << "a text is not its key";
    // Identical wording in both languages fails, so a text that is rightly the same in both would
    // need an exception here.
    EXPECT_NE(korean.at(key), text) << key << " is not translated";
    EXPECT_EQ(placeholders(text), placeholders(korean.at(key))) << key;
    // These three bytes are U+FFFD in UTF-8, the replacement character that decoders put in place
    // of bytes they cannot read.
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << key << " did not decode";
    EXPECT_EQ(korean.at(key).find("\xEF\xBF\xBD"), std::string::npos) << key << " did not decode";
  }
  for (const char* key : kFormatKeys) {
    // Searches for "{0" without the closing brace, so a placeholder with a format, such as {0:N0},
    // also passes.
    EXPECT_NE(english.at(key).find("{0"), std::string::npos) << key;
  }
}

TEST_F(LocalizationTablesTest, TheMendedEnglishTextsReadAsMended) {
  const auto& english = manager->allLocalizedText.at(DeviceLanguage::English);
  const std::pair<const char*, const char*> mended[] = {
      {"Costume_Notice_Title", "Costume"},           {"Costume_Buy_Title", "Buy Costume"},
      {"Costume_Short_Of_Celeb", "Not enough celeb points"}, {"Fever_Time_Left", "Fever Time : {0} s"},
      {"Fever_Remain_Time", "Remain Time : {0}sec"},
  };
  // The comparison is exact, down to the spaces around the colon and before the unit.
  for (const auto& [key, text] : mended) EXPECT_EQ(english.at(key), text) << key;
}

TEST_F(LocalizationTablesTest, EveryKeyOfThePopupLayoutExists) {
  engine::Object& canvas = engine.world().createObject("Canvas");
  {
    // The inner block ends the build scope before the tree is searched.
    engine::World::BuildScope scope(engine.world());
    buildPopupLayer(engine.world(), canvas);
  }
  const auto texts = canvas.getComponentsInChildren<LocalizedText>(true);
  // Guards against an empty pass: with no texts found, the loop below would check nothing and
  // still succeed.
  ASSERT_GT(texts.size(), 15u);
  for (const LocalizedText* text : texts) {
    for (const auto& [language, info] : manager->allLocalizedInfo) {
      // The keys are read from the built objects, so a text added to the layout is covered without
      // being listed in kCodeKeys.
      EXPECT_TRUE(manager->HasLocalizedValue(language, text->key)) << toString(language) << " lacks " << text->key;
    }
  }
}

}  // namespace
}  // namespace game
