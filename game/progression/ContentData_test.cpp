/*
 * Checks the content readers at three levels: the shipped asset files, files written to a
 * temporary folder, and JSON text handed straight to the parsers. The shipped files must load
 * without an error and agree with the localisation table. The fallback fixture points resource
 * lookups at its own folder, so its tests decide which files exist, and it captures the log to
 * count and search the errors. The built-in lists are as long as the shipped ones, so sizes alone
 * do not show which was loaded; names, prices and the error count do.
 */
#include "game/progression/ContentData.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/TempFolder_test.h"
#include "engine/resources/AssetsOverride_test.h"
#include "engine/resources/Resources.h"
#include "game/base/LocalizationManager.h"

namespace game {
namespace {

// Checks that a kind's prices rise strictly, so two equal neighbours fail, and that its ids match
// the positions, since the position is what the record flags and text keys go by.
template <class Concept>
void expectPricesRise(const std::vector<Concept>& list, const char* kind) {
  for (size_t i = 1; i < list.size(); ++i) {
    EXPECT_GT(list[i].unlockPoint, list[i - 1].unlockPoint) << kind << " " << i;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].id, static_cast<int>(i)) << kind;
    EXPECT_FALSE(list[i].name.empty()) << kind << " " << i;
    EXPECT_FALSE(list[i].description.empty()) << kind << " " << i;
    EXPECT_FALSE(list[i].image.empty()) << kind << " " << i;
  }
}

// The files the game ships with are read as they are, with every entry the game needs.
TEST(ContentDataTest, TheShippedFilesHoldTheWholeCatalogue) {
  // The capture starts before the loads. Zero errors shows that no fallback or repair took place,
  // since the built-in lists would pass the size checks below as well.
  engine::LogCapture log;
  const ConceptData concepts = loadConceptData();
  const GameSettingData setting = loadGameSetting();
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
  // ASSERT ends the test on a wrong size, because the lines below index entries 0 and 1.
  ASSERT_EQ(concepts.danceConcept.size(), 6u);
  ASSERT_EQ(concepts.stageConcept.size(), 8u);
  ASSERT_EQ(concepts.remixConcept.size(), 16u);
  expectPricesRise(concepts.danceConcept, "dance");
  expectPricesRise(concepts.stageConcept, "stage");
  expectPricesRise(concepts.remixConcept, "remix");
  EXPECT_EQ(concepts.danceConcept[0].unlockPoint, 0) << "a new player owns the first dance";
  EXPECT_EQ(concepts.remixConcept[0].unlockPoint, 0) << "and hears the first remix";
  EXPECT_NE(concepts.danceConcept[1].name, "Dance 2") << "the shipped names, not the built-in ones";
  for (const std::string* icon : {&concepts.danceIcon, &concepts.stageIcon, &concepts.remixIcon, &concepts.itemSwitchIcon,
                                  &concepts.itemBanIcon, &concepts.itemRefreshIcon}) {
    EXPECT_FALSE(icon->empty());
  }
  EXPECT_EQ(setting.colors.size(), 11u);
  EXPECT_EQ(setting.scales.size(), 22u);
  EXPECT_TRUE(std::is_sorted(setting.scales.begin(), setting.scales.end())) << "bigger tiles stand taller";
  EXPECT_EQ(setting.danceSets.size(), 6u);
  EXPECT_EQ(setting.remixes.size(), 16u);
  // The settings parser accepts a clip name without looking it up, so a wrong name shows here: it
  // resolves to an empty string.
  for (const std::string& clip : setting.remixes) EXPECT_NE(engine::resolveResource(clip), "") << clip;
  for (const std::string* clip : {&setting.moveTile, &setting.levelUP, &setting.buttonTouch}) {
    EXPECT_NE(engine::resolveResource(*clip), "") << *clip;
  }
}

// Every catalogue text has its Korean form beside it, and the key the localisation table files it
// under, so the table can be made from this one file.
TEST(ContentDataTest, CatalogueTextsCarryTheirKoreanFormAndLocalisationKey) {
  // Reads the raw JSON because the parsers drop the key fields and the Korean names; ConceptData
  // has no place for them.
  auto text = engine::loadResourceBytes(kConceptDataResource);
  ASSERT_TRUE(text.isOk()) << text.message();
  const auto root = nlohmann::json::parse(*text);
  struct Kind {
    const char* list;
    const char* keyField;
    const char* keyPrefix;
  };
  // The prefixes must match the text keys built in `findNewUnlocks` letter for letter,
  // "Office_Dace_" included. Remixes are keyed by their description, the other two kinds by their
  // name.
  for (const Kind& k : {Kind{"dances", "nameKey", "Office_Dace_"}, Kind{"stages", "nameKey", "Office_Stage_"},
                        Kind{"remixes", "descriptionKey", "Office_Music_Description_"}}) {
    // Restarts for each kind: the third stage must carry Office_Stage_2. A missing field makes
    // `at` throw, which fails the test.
    int i = 0;
    for (const auto& entry : root.at(k.list)) {
      EXPECT_EQ(entry.at(k.keyField).get<std::string>(), k.keyPrefix + std::to_string(i)) << k.list;
      EXPECT_FALSE(entry.at("ko").at("name").get<std::string>().empty()) << k.list << " " << i;
      EXPECT_FALSE(entry.at("ko").at("description").get<std::string>().empty()) << k.list << " " << i;
      ++i;
    }
  }
}

// The catalogue's names (and the remixes' descriptions) are the localisation table's texts of
// their keys, in English and Korean, so the two files never tell a player different names.
TEST(ContentDataTest, CatalogueNamesAgreeWithTheLocalisationTable) {
  engine::Engine engine;
  LocalizationManager* texts = nullptr;
  {
    engine::World::BuildScope scope(engine.world());
    // The pointer is declared outside the block because the texts are looked up after the build
    // scope has closed.
    texts = &engine.world().createObject("LocalizationManager").addComponent<LocalizationManager>();
  }
  auto text = engine::loadResourceBytes(kConceptDataResource);
  ASSERT_TRUE(text.isOk()) << text.message();
  const auto root = nlohmann::json::parse(*text);
  struct Kind {
    const char* list;
    const char* keyField;
    const char* textField;
  };
  int checked = 0;
  // `textField` picks the text the key stands for: the name for dances and stages, the description
  // for remixes.
  for (const Kind& k : {Kind{"dances", "nameKey", "name"}, Kind{"stages", "nameKey", "name"},
                        Kind{"remixes", "descriptionKey", "description"}}) {
    for (const auto& entry : root.at(k.list)) {
      const std::string key = entry.at(k.keyField).get<std::string>();
      EXPECT_EQ(entry.at(k.textField).get<std::string>(), texts->GetLocalizedValue(DeviceLanguage::English, key)) << key;
      EXPECT_EQ(entry.at("ko").at(k.textField).get<std::string>(), texts->GetLocalizedValue(DeviceLanguage::Korean, key))
          << key;
      ++checked;
    }
  }
  // Guards against loops that pass by checking nothing, as they would with empty lists. The total
  // is exact, so adding a catalogue entry means changing it, along with the sizes in the first
  // test.
  EXPECT_EQ(checked, 6 + 8 + 16);
}

// Members are initialised in the order they are declared, so `folder` must stay above `assets`,
// which takes its path. Destruction runs the other way, so the override goes before the folder
// does.
class ContentFallbackTest : public ::testing::Test {
 protected:
  // The folders are created first, as ofstream does not make them. The stream is a temporary that
  // closes at the end of its statement, so the text is written out before a loader reads it; a
  // second write replaces the first.
  void write(const char* resource, const std::string& text) {
    std::filesystem::create_directories((folder.path() / resource).parent_path());
    std::ofstream(folder.path() / resource) << text;
  }
  engine::testing_support::TempFolder folder;
  engine::testing_support::AssetsOverride assets{folder.path().string()};
  engine::LogCapture log;
};

TEST_F(ContentFallbackTest, MissingFilesAreNamedOnceAndTheBuiltInContentServes) {
  const ConceptData concepts = loadConceptData();
  const GameSettingData setting = loadGameSetting();
  // Nothing was written to the folder, so both loaders fall back completely, with one error each
  // that names its own resource.
  EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
  EXPECT_EQ(log.count(engine::LogLevel::Error, kConceptDataResource), 1);
  EXPECT_EQ(log.count(engine::LogLevel::Error, kGameSettingResource), 1);
  EXPECT_EQ(concepts.danceConcept.size(), defaultConceptData().danceConcept.size());
  EXPECT_EQ(concepts.remixConcept.size(), 16u);
  EXPECT_EQ(setting.colors, defaultGameSetting().colors);
  EXPECT_EQ(setting.scales.size(), 22u);
}

// Runs each damaged text through its loader and expects full-size content plus exactly one error
// holding both the resource name and the reason. The text {"dances": []} has nine problems (three
// lists and six icons), which still make one error.
TEST_F(ContentFallbackTest, DamagedFilesAreNamedWithWhatIsWrong) {
  struct Case {
    const char* resource;
    std::string text;
    const char* why;
  };
  // Several lists are too short here, but the parser throws at the first one it reads, so only
  // "colors" is named.
  const std::string settings = R"({"colors": ["#FFFFFF"], "scales": [], "danceSets": [], "remixes": [],
                                   "moveTile": "", "levelUP": "", "buttonTouch": ""})";
  const Case cases[] = {
      {kGameSettingResource, "{ not json", "settings"},
      {kGameSettingResource, settings, "\"colors\" has 1 entries, at least 11"},
      {kConceptDataResource, R"({"dances": []})", "\"dances\" has 0 entries"},
      {kConceptDataResource, "[1, 2, 3]", "missing \"dances\""},
  };
  for (const Case& c : cases) {
    // Without this the counts of 1 would include the errors of earlier cases.
    log.clear();
    write(c.resource, c.text);
    if (std::string(c.resource) == kGameSettingResource) {
      EXPECT_EQ(loadGameSetting().colors.size(), 11u);
    } else {
      EXPECT_EQ(loadConceptData().stageConcept.size(), 8u);
    }
    ASSERT_EQ(log.count(engine::LogLevel::Error), 1) << c.text;
    EXPECT_EQ(log.count(engine::LogLevel::Error, c.resource), 1) << c.text;
    EXPECT_EQ(log.count(engine::LogLevel::Error, c.why), 1) << log.lines().front().text;
  }
}

TEST(ContentDataParseTest, ColoursAreReadAsHexWithOptionalOpacity) {
  // Builds a settings text that just meets the least counts: 2 + 9 colours, 22 scales, 6 dance
  // sets and 16 remixes. With fewer it would be refused for its counts.
  std::string json = R"({"colors": ["#FF0000", "#00FF0080")";
  for (int i = 0; i < 9; ++i) json += R"(, "#000000")";
  json += R"(], "scales": [)";
  for (int i = 0; i < 22; ++i) json += std::string(i ? ", " : "") + "1.5";
  json += R"(], "danceSets": ["a","b","c","d","e","f"], "remixes": [)";
  for (int i = 0; i < 16; ++i) json += std::string(i ? ", " : "") + "\"r\"";
  json += R"(], "moveTile": "m", "levelUP": "l", "buttonTouch": "b"})";
  auto data = parseGameSetting(json);
  ASSERT_TRUE(data.isOk()) << data.message();
  EXPECT_EQ(data->colors[0], (engine::Color{1, 0, 0, 1}));
  EXPECT_NEAR(data->colors[1].g, 1.0f, 1e-6f);
  // Hex 80 is 128, so the opacity is 128 / 255, about 0.502.
  EXPECT_NEAR(data->colors[1].a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(data->moveTile, "m");

  // `replace` changes `json` itself, and 7 is the length of "#FF0000". The text "red" has neither
  // 7 nor 9 characters, so it is refused by its length, and this one colour fails the whole text.
  const std::string badColour = json.replace(json.find("#FF0000"), 7, "red");
  auto bad = parseGameSetting(badColour);
  ASSERT_FALSE(bad.isOk());
  EXPECT_NE(bad.message().find("\"red\" is not a colour"), std::string::npos) << bad.message();
}

TEST(ContentDataParseTest, ApplyingKeepsTheStagesSceneObjects) {
  engine::World world;
  engine::Object& stage = world.createObject("Stage0");
  ConceptDataManager manager;
  manager.stageConcept.resize(1);
  manager.stageConcept[0].gameObject = &stage;
  const ConceptData data = defaultConceptData();
  applyConceptData(data, manager);
  ASSERT_EQ(manager.stageConcept.size(), data.stageConcept.size());
  EXPECT_EQ(manager.stageConcept[0].gameObject.get(), &stage);
  EXPECT_EQ(manager.stageConcept[0].name, data.stageConcept[0].name);
  // The manager held one stage before, so stage 1 had no object to keep and its reference stays
  // empty.
  EXPECT_FALSE(manager.stageConcept[1].gameObject);
  EXPECT_EQ(manager.danceConcept[1].name, data.danceConcept[1].name);
  EXPECT_EQ(manager._itemBanIcon, data.itemBanIcon);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(ContentFallbackTest, ADamagedEntryGivesWayAloneAndIsNamed) {
  // A whole catalogue in which stage 3 lost its price and dance 1 names a picture that is not there.
  write("Pictures/Card.png", "not read here");
  nlohmann::json root;
  // Names and prices are made from the index so that an entry as read differs from the built-in
  // one: stage 4 costs 400 here and 15000 there.
  auto list = [](const char* kind, int count) {
    // Made an array explicitly so that `push_back` appends; the braces of name and value pairs
    // below become one JSON object for each entry.
    nlohmann::json l = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
      l.push_back({{"id", i}, {"name", std::string(kind) + std::to_string(i)}, {"description", "d"},
                   {"unlockPoint", 100 * i}, {"image", "Pictures/Card"}});
    }
    return l;
  };
  root["dances"] = list("dance", 6);
  root["stages"] = list("stage", 8);
  root["remixes"] = list("remix", 16);
  root["dances"][1]["image"] = "Pictures/Gone";
  root["stages"][3].erase("unlockPoint");
  // The icon names have no files behind them and cause no error, because only the pictures of
  // entries are looked up.
  root["icons"] = {{"dance", "Pictures/IconDance"}, {"stage", "Pictures/IconStage"}, {"remix", "Pictures/IconRemix"},
                   {"itemSwitch", "a"}, {"itemBan", "b"}, {"itemRefresh", "c"}};
  write(kConceptDataResource, root.dump());

  const ConceptData d = loadConceptData();
  // Two separate faults give one error, and the checks below search that same line for both.
  ASSERT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_EQ(log.count(engine::LogLevel::Error, kConceptDataResource), 1);
  EXPECT_EQ(log.count(engine::LogLevel::Error, "stages[3]: missing \"unlockPoint\""), 1) << log.lines().front().text;
  EXPECT_EQ(log.count(engine::LogLevel::Error, "dances[1]: no picture \"Pictures/Gone\""), 1);
  // Everything else is as read; the damaged stage keeps its place with the built-in entry.
  ASSERT_EQ(d.stageConcept.size(), 8u);
  EXPECT_EQ(d.stageConcept[2].name, "stage2");
  EXPECT_EQ(d.stageConcept[4].unlockPoint, 400);
  // The built-in price at index 3 is 12000; as first written into the catalogue above it was 300.
  EXPECT_EQ(d.stageConcept[3].unlockPoint, defaultConceptData().stageConcept[3].unlockPoint);
  EXPECT_EQ(d.danceConcept[1].image, "Pictures/IconDance");
  EXPECT_EQ(d.danceConcept[2].image, "Pictures/Card");
  EXPECT_EQ(d.itemBanIcon, "b");
}

// Calls `readConceptData` directly, so no resources are looked up and no log is needed. The one
// dance has no "image", which is optional and adds no problem, and its price of 7 is kept over the
// built-in 0.
TEST(ContentDataParseTest, ShortListsAndMissingIconsAreCompletedAndNamed) {
  std::vector<std::string> problems;
  const ConceptData d = readConceptData(R"({"dances": [{"id": 0, "name": "a", "description": "", "unlockPoint": 7}],
                                            "stages": 5, "icons": {"dance": "x"}})",
                                        problems);
  EXPECT_EQ(d.danceConcept.size(), 6u);
  EXPECT_EQ(d.danceConcept[0].unlockPoint, 7);
  EXPECT_EQ(d.stageConcept.size(), 8u);
  EXPECT_EQ(d.remixConcept.size(), 16u);
  EXPECT_EQ(d.danceIcon, "x");
  EXPECT_EQ(d.stageIcon, defaultConceptData().stageIcon);
  const std::vector<std::string> expected = {
      "\"dances\" has 1 entries, at least 6 are needed", "\"stages\" is not a list", "missing \"remixes\"",
      "icons: missing \"stage\"", "icons: missing \"remix\"", "icons: missing \"itemSwitch\"",
      "icons: missing \"itemBan\"", "icons: missing \"itemRefresh\""};
  // This compares the order as well: lists first, then icons, as the reader goes through them.
  EXPECT_EQ(problems, expected);
}

}  // namespace
}  // namespace game
