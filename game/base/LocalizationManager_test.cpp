/*
 * Checks the localisation components against real table files in a temporary assets folder. Each
 * test writes tables through the fixture, then calls start(), which builds an engine and a manager
 * that reads them; the folder is found through an environment variable, so the tables must exist
 * before start(). The tests then query the manager directly or through text controls, and use a
 * log capture where warnings and errors matter.
 */
#include "game/base/LocalizationManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/TextEncoding.h"
#include "game/base/LocalizedFont.h"
#include "game/base/LocalizedText.h"
#include "tests/support/TempFolder.h"

namespace game {
namespace {

// A run with its own assets folder holding the two tables (written in code page 949).
class LocalizationTest : public ::testing::Test {
 protected:
  // The texts hold one trap per row: a blank English cell, a placeholder and a repeated "hello",
  // plus a Comment column that is no language. The font rows do the same: English names a file
  // that is not in Fonts, Klingon is not a known language, and Japanese has neither a font nor a
  // text column.
  LocalizationTest() {
    std::filesystem::create_directories(folder / "Data");
    std::filesystem::create_directories(folder / "Fonts");
    std::ofstream(folder / "Fonts" / "Hangul.ttf") << "font";
    ::setenv("DANCETILES_ASSETS", folder.c_str(), 1);
    texts(
        "Key,English,Korean,Comment\n"
        "hello,Hello,안녕하세요,greeting\n"
        "empty,,비어 있지 않음,\n"
        "score,x{0},점수 {0},\n"
        "hello,Second,두 번째,repeat\n");
    fonts(
        "Language,Name,Font\n"
        "English,English,Missing.ttf\n"
        "Korean,한국어,Hangul.ttf\n"
        "Klingon,tlhIngan,Hangul.ttf\n"
        "Japanese,日本語,\n");
  }
  ~LocalizationTest() override {
    ::unsetenv("DANCETILES_ASSETS");
  }
  // ASSERT_TRUE needs a function returning void and leaves only that function, so a failed
  // conversion is reported here while the calling constructor carries on without the file. Binary
  // mode keeps the encoded bytes unchanged.
  void write(const std::string& name, const std::string& utf8) {
    auto bytes = engine::encodeFromUtf8(utf8, engine::kCodePage949);
    ASSERT_TRUE(bytes.isOk()) << bytes.message();
    std::ofstream(folder / "Data" / name, std::ios::binary) << *bytes;
  }
  void texts(const std::string& utf8) { write("Localization.csv", utf8); }
  void fonts(const std::string& utf8) { write("LocalizationFont.csv", utf8); }

  // Destroys the previous engine with its world, so a reference returned by an earlier call must
  // not be used after the next one.
  LocalizationManager& start(engine::RuntimePlatform platform, const std::string& systemLanguage,
                             DeviceLanguage editor = DeviceLanguage::Korean) {
    engine.reset();  // one engine at a time: the newest is the current one
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{platform});
    engine->platform().kind = platform;
    engine->platform().systemLanguage = systemLanguage;
    // Components created inside the scope wake when it ends, here on return. That is why
    // edtorLanguage can still be set after addComponent and yet be in place when the manager
    // wakes.
    engine::World::BuildScope scope(engine->world());
    auto& manager = engine->world().createObject("LocalizationManager").addComponent<LocalizationManager>();
    manager.edtorLanguage = editor;
    return manager;
  }

  // The order of these members matters: folder is initialised from temp, and engine, declared
  // last, is destroyed first, before the folder objects.
  test::TempFolder temp;
  const std::filesystem::path folder = temp.path();
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(LocalizationTest, LooksUpKeysWithAndWithoutThePrefix) {
  engine::LogCapture log;
  auto& m = start(engine::RuntimePlatform::Android, "Korean");
  EXPECT_EQ(m.currentLanguage(), DeviceLanguage::Korean);
  // Without a language argument the lookup uses the current language, Korean here.
  EXPECT_EQ(m.GetLocalizedValue("hello"), "안녕하세요");
  EXPECT_EQ(m.GetLocalizedValue(DeviceLanguage::English, "@local:hello"), "Hello");
  // The key starts after the prefix, wherever that stands in the text, and ends at a line break:
  // both this line and the next look up "hello".
  EXPECT_EQ(m.GetLocalizedValue(DeviceLanguage::English, "label @local:hello"), "Hello");
  EXPECT_EQ(m.GetLocalizedValue(DeviceLanguage::English, "@local:hello\nignored"), "Hello");
  // A blank cell counts as missing for that column only: "empty" has no English text but does have
  // a Korean one, hence the two different answers below.
  EXPECT_EQ(m.GetLocalizedValue(DeviceLanguage::English, "empty"), "Localized text not found or empty empty.");
  EXPECT_FALSE(m.HasLocalizedValue(DeviceLanguage::English, "empty"));
  EXPECT_TRUE(m.HasLocalizedValue("empty"));
  EXPECT_EQ(m.GetLocalizedValue("@local:nope"), "Localized text not found or empty nope.");
  // A language without a column: the key exactly as passed, prefix included.
  EXPECT_EQ(m.GetLocalizedValue(DeviceLanguage::French, "@local:hello"),
            "Localized text not found or empty @local:hello.");
  EXPECT_FALSE(m.HasLocalizedValue(DeviceLanguage::French, "hello"));
  // The first row of a repeated key wins, with one warning per language column.
  EXPECT_EQ(m.GetLocalizedValue(DeviceLanguage::English, "hello"), "Hello");
  EXPECT_EQ(log.count(engine::LogLevel::Warning, "The same key \"hello\" already exists in the localization."), 2);
  EXPECT_EQ(m.allLocalizedText.count(DeviceLanguage::Unknown), 0u) << "the Comment column is no language";
}

TEST_F(LocalizationTest, FontTableDecidesTheSupportedLanguagesAndFonts) {
  auto& m = start(engine::RuntimePlatform::Android, "Korean");
  // The three are English, Korean and Japanese. A row whose font is missing or blank still makes
  // its language supported.
  ASSERT_EQ(m.allLocalizedInfo.size(), 3u) << "Klingon is no language name";
  EXPECT_EQ(m.GetLocalizedInfo(DeviceLanguage::Korean)->name, "한국어");
  EXPECT_EQ(m.GetLocalizedInfo(DeviceLanguage::Korean)->font, "Fonts/Hangul.ttf");
  EXPECT_FALSE(m.GetLocalizedInfo(DeviceLanguage::English)->hasFont()) << "a font that does not exist is absent";
  // A language the table does not list gives a null pointer, so callers must test the result
  // before reading it.
  EXPECT_EQ(m.GetLocalizedInfo(DeviceLanguage::French), nullptr);
}

// One start-up situation: the device's language, the editor's setting and the language the manager
// should end up with.
struct LanguageCase {
  engine::RuntimePlatform platform;
  const char* system;
  DeviceLanguage editor;
  DeviceLanguage expected;
};

// On Android and iPhone the system language decides; on Desktop the editor setting does and the
// system language is ignored. Either choice falls back to English when the font table does not
// list it, as with French on Android or German on Desktop.
TEST_F(LocalizationTest, PicksTheDeviceLanguageWithEnglishAsFallback) {
  const LanguageCase cases[] = {
      {engine::RuntimePlatform::Android, "Korean", DeviceLanguage::English, DeviceLanguage::Korean},
      {engine::RuntimePlatform::Android, "French", DeviceLanguage::Korean, DeviceLanguage::English},
      // Listed by the font table without a text column: chosen, and every text is missing.
      {engine::RuntimePlatform::IPhonePlayer, "Japanese", DeviceLanguage::Korean, DeviceLanguage::Japanese},
      {engine::RuntimePlatform::Desktop, "English", DeviceLanguage::Korean, DeviceLanguage::Korean},
      {engine::RuntimePlatform::Desktop, "Korean", DeviceLanguage::English, DeviceLanguage::English},
      {engine::RuntimePlatform::Desktop, "Korean", DeviceLanguage::German, DeviceLanguage::English},
  };
  for (const auto& c : cases) {
    auto& m = start(c.platform, c.system, c.editor);
    EXPECT_EQ(m.currentLanguage(), c.expected) << c.system << " / editor " << toString(c.editor);
  }
  // The last case ends in English, so Japanese is named explicitly. The manager is reached through
  // instance because m went out of scope with the loop.
  EXPECT_EQ(LocalizationManager::instance->GetLocalizedValue(DeviceLanguage::Japanese, "hello"),
            "Localized text not found or empty hello.");
}

TEST_F(LocalizationTest, MissingTablesLogOneErrorEachAndLookupsAnswerTheMissingText) {
  // The tables go before the manager starts, and the capture opens before it too, since the errors
  // are logged during start().
  std::filesystem::remove_all(folder / "Data");
  engine::LogCapture log;
  auto& m = start(engine::RuntimePlatform::Android, "Korean");
  EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
  // The closing quote in the pattern is needed: without it "Data/Localization" would also match
  // the message about "Data/LocalizationFont" and the count would be 2.
  EXPECT_EQ(log.count(engine::LogLevel::Error, "Data/Localization\""), 1);
  EXPECT_EQ(log.count(engine::LogLevel::Error, "Data/LocalizationFont\""), 1);
  // With no font table no language is supported, so even a Korean device gets English.
  EXPECT_EQ(m.currentLanguage(), DeviceLanguage::English);
  EXPECT_EQ(m.GetLocalizedValue("hello"), "Localized text not found or empty hello.");
}

TEST_F(LocalizationTest, SecondManagerDoesNotReplaceTheFirst) {
  auto& first = start(engine::RuntimePlatform::Android, "Korean");
  engine::World::BuildScope scope(engine->world());
  engine->world().createObject("Another").addComponent<LocalizationManager>();
  EXPECT_EQ(LocalizationManager::instance.get(), &first);
}

TEST_F(LocalizationTest, ComponentsFollowTheLanguageAndFormatTheirValue) {
  auto& m = start(engine::RuntimePlatform::Android, "Korean");
  // Held in an optional so that the scope can be ended in the middle of the test, once key and the
  // initial texts are set.
  std::optional<engine::World::BuildScope> scope(engine->world());
  engine::Object& o = engine->world().createObject("Label");
  auto& text = o.addComponent<engine::Text>();
  text.text = "before";
  auto& localized = o.addComponent<LocalizedText>();
  localized.key = "score";
  engine::Object& f = engine->world().createObject("Plain");
  auto& plain = f.addComponent<engine::Text>();
  plain.text = "kept";
  f.addComponent<LocalizedFont>();
  scope.reset();  // the components wake now, with their settings in place
  // Each component registers in its own list: LocalizedText in texts(), LocalizedFont in fonts(),
  // although both set the font.
  ASSERT_EQ(m.texts().size(), 1u);
  ASSERT_EQ(m.fonts().size(), 1u);
  EXPECT_EQ(text.text, "점수 {0}") << "_value 0 leaves the text unformatted";
  EXPECT_EQ(text.font, "Fonts/Hangul.ttf");
  EXPECT_EQ(plain.font, "Fonts/Hangul.ttf");
  EXPECT_EQ(plain.text, "kept");

  // Writing the field alone redraws nothing; the change of language on the next line makes the
  // manager update the control, and "x{0}" with 2.5 becomes "x2.5".
  localized._value = 2.5f;
  m.currentLanguage(DeviceLanguage::English);
  EXPECT_EQ(text.text, "x2.5");
  EXPECT_EQ(text.font, "Fonts/Hangul.ttf") << "English has no font: the control keeps its own";
  // SetKey updates at once, without a change of language. _value is still 2.5 here, so "Hello"
  // does pass through formatText.
  localized.SetKey("@local:hello");
  EXPECT_EQ(text.text, "Hello") << "a text without {0} stays as it is";
}

TEST_F(LocalizationTest, ListenersHearOfChangesOnlyWhileInitializedFromServer) {
  auto& m = start(engine::RuntimePlatform::Android, "Korean");
  std::vector<int> heard;
  // The list given at registration is handed back to the callback on each call, so the numbers
  // tell which listener ran. any_cast throws if the stored type is not exactly int.
  m.AddChangeCallback([&](const std::vector<std::any>& args) { heard.push_back(std::any_cast<int>(args.at(0))); }, {1});
  m.AddChangeCallback([&](const std::vector<std::any>& args) { heard.push_back(std::any_cast<int>(args.at(0))); }, {2});
  // The flag is still off, so the language changes but no listener is called, and the missed
  // change is not delivered later: heard ends with one entry per listener, in order of
  // registration.
  m.currentLanguage(DeviceLanguage::English);
  EXPECT_TRUE(heard.empty());
  m.initializedDataFromServer = true;
  m.currentLanguage(DeviceLanguage::Korean);
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace game
