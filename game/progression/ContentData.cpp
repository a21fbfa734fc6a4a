/*
 * Turns the two JSON asset files into plain structs and copies the catalogue into the scene's
 * manager. The helpers report bad input by throwing, and `guarded` turns that into an error result
 * at the edge of the strict parsers. Settings are taken or refused whole: one bad value brings in
 * the complete built-in set. The catalogue goes through `readConceptData`, which repairs it entry
 * by entry and collects the problems, then through `checkPictures`, which needs the icons already
 * read. Both loaders log at most one error and return filled data, so their callers have no
 * failure to handle.
 */
#include "game/progression/ContentData.h"

#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace game {
namespace {

using nlohmann::json;

// "#RRGGBB" or "#RRGGBBAA".
engine::Result<engine::Color> parseColor(const std::string& text) {
  // Alpha starts at 255 so that the six-digit form comes out opaque.
  unsigned r = 0, g = 0, b = 0, a = 255;
  int used = 0;
  // %n stores how many characters were read and is not counted in the return value, hence 3 and 4.
  // The length check alone would let "#12345G" pass: it yields 0x12, 0x34 and 0x5 but stops after
  // 6 characters, so `used == 7` refuses it.
  const bool ok = (text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &used) == 3 && used == 7) ||
                  (text.size() == 9 &&
                   std::sscanf(text.c_str(), "#%2x%2x%2x%2x%n", &r, &g, &b, &a, &used) == 4 && used == 9);
  if (!ok) return engine::Status::error("\"" + text + "\" is not a colour (#RRGGBB or #RRGGBBAA)");
  return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Returns a reference into `object`, so the parsed document must outlive its use. A value that is
// not an object counts as one without the field: a root of [1, 2, 3] is reported as missing
// "dances".
const json& field(const json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) throw std::runtime_error(std::string("missing \"") + key + "\"");
  return object.at(key);
}

// Checks the shape and the count first so that the error can name the key; an entry of the wrong
// type then throws in the library's own conversion. With `least` 0 an empty list passes.
template <class T>
std::vector<T> listOf(const json& object, const char* key, size_t least) {
  const json& list = field(object, key);
  if (!list.is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
  if (list.size() < least) {
    throw std::runtime_error(std::string("\"") + key + "\" has " + std::to_string(list.size()) + " entries, at least " +
                             std::to_string(least) + " are needed");
  }
  return list.get<std::vector<T>>();
}

// The fields every catalogue record shares.
template <class Concept>
std::vector<Concept> conceptsOf(const json& root, const char* key, size_t least) {
  std::vector<Concept> out;
  for (const json& entry : listOf<json>(root, key, least)) {
    Concept c;
    // This first lookup also throws for an entry that is not an object, so the direct calls on
    // `entry` below deal with objects only.
    c.id = field(entry, "id").get<int>();
    c.name = field(entry, "name").get<std::string>();
    c.description = field(entry, "description").get<std::string>();
    // The Korean text is optional: without a "ko" object `descriptionKo` stays empty, but a
    // "description" in it that is not a string throws and fails the entry.
    if (const auto ko = entry.find("ko"); ko != entry.end() && ko->is_object()) {
      c.descriptionKo = ko->value("description", std::string());
    }
    c.unlockPoint = field(entry, "unlockPoint").get<int>();
    c.image = entry.value("image", std::string());
    if (c.unlockPoint < 0) throw std::runtime_error(std::string("a negative unlockPoint in \"") + key + "\"");
    // `bpm` exists only in RemixConcept, so the branch must be dropped at compile time for the
    // other two kinds. A missing tempo becomes 120, and both limits are allowed: 40 and 240 pass,
    // 241 throws.
    if constexpr (std::is_same_v<Concept, RemixConcept>) {
      c.bpm = entry.value("bpm", 120.0f);
      if (!(c.bpm >= 40 && c.bpm <= 240)) throw std::runtime_error("a remix's bpm must be 40 to 240");
    }
    out.push_back(std::move(c));
  }
  return out;
}

// Runs `read` and turns a std::exception into an error with `what` in front, such as: settings:
// missing "moveTile". JSON parsing has to happen inside `read`, or its exceptions would escape.
template <class T>
engine::Result<T> guarded(const char* what, const std::function<T()>& read) {
  try {
    return read();
  } catch (const std::exception& e) {
    return engine::Status::error(std::string(what) + ": " + e.what());
  }
}

// Takes the parsed content whole or the fallback whole, never a mix. The log tells the two
// failures apart: an unreadable resource gives the resource loader's message, a parse failure
// gives the resource name and the reason.
template <class T>
T loadOrDefault(const char* resource, engine::Result<T> (*parse)(std::string_view), T (*fallback)()) {
  auto text = engine::loadResourceBytes(resource);
  if (!text) {
    engine::logError(text.message() + "; using the built-in content");
    return fallback();
  }
  auto data = parse(*text);
  if (!data) {
    engine::logError(std::string(resource) + " is damaged (" + data.message() + "); using the built-in content");
    return fallback();
  }
  return std::move(*data);
}

}  // namespace

engine::Result<GameSettingData> parseGameSetting(std::string_view text) {
  return guarded<GameSettingData>("settings", [&] {
    const json root = json::parse(text);
    GameSettingData d;
    for (const std::string& c : listOf<std::string>(root, "colors", kMinColors)) {
      auto color = parseColor(c);
      // Rethrown so that a bad colour leaves through `guarded` like the other errors and refuses
      // the whole file.
      if (!color) throw std::runtime_error(color.message());
      d.colors.push_back(*color);
    }
    d.scales = listOf<float>(root, "scales", kMinScales);
    for (float s : d.scales) {
      if (!(s > 0)) throw std::runtime_error("a scale must be above 0");
    }
    d.danceSets = listOf<std::string>(root, "danceSets", kMinDanceSets);
    d.remixes = listOf<std::string>(root, "remixes", kMinRemixes);
    d.moveTile = field(root, "moveTile").get<std::string>();
    d.levelUP = field(root, "levelUP").get<std::string>();
    d.buttonTouch = field(root, "buttonTouch").get<std::string>();
    return d;
  });
}

// Fails on the first bad entry or missing icon, unlike `readConceptData`, which replaces it and
// goes on.
engine::Result<ConceptData> parseConceptData(std::string_view text) {
  return guarded<ConceptData>("catalogue", [&] {
    const json root = json::parse(text);
    ConceptData d;
    d.danceConcept = conceptsOf<DanceConcept>(root, "dances", kMinDances);
    d.stageConcept = conceptsOf<StageConcept>(root, "stages", kMinStages);
    d.remixConcept = conceptsOf<RemixConcept>(root, "remixes", kMinRemixes);
    const json& icons = field(root, "icons");
    d.danceIcon = field(icons, "dance").get<std::string>();
    d.stageIcon = field(icons, "stage").get<std::string>();
    d.remixIcon = field(icons, "remix").get<std::string>();
    d.itemSwitchIcon = field(icons, "itemSwitch").get<std::string>();
    d.itemBanIcon = field(icons, "itemBan").get<std::string>();
    d.itemRefreshIcon = field(icons, "itemRefresh").get<std::string>();
    return d;
  });
}

GameSettingData defaultGameSetting() {
  GameSettingData d;
  // Eleven colours, one per power from 2 to 2048, running from warm to cool.
  d.colors = {{0.93f, 0.89f, 0.85f, 1}, {0.93f, 0.88f, 0.78f, 1}, {0.95f, 0.69f, 0.47f, 1}, {0.96f, 0.58f, 0.39f, 1},
              {0.96f, 0.49f, 0.37f, 1}, {0.96f, 0.37f, 0.23f, 1}, {0.93f, 0.81f, 0.45f, 1}, {0.93f, 0.80f, 0.38f, 1},
              {0.93f, 0.78f, 0.31f, 1}, {0.55f, 0.78f, 0.35f, 1}, {0.35f, 0.62f, 0.93f, 1}};
  // Runs from 0.82 for p = 1 to 1.24 for p = 22.
  for (int p = 1; p <= static_cast<int>(kMinScales); ++p) d.scales.push_back(0.8f + 0.02f * static_cast<float>(p));
  for (size_t i = 0; i < kMinDanceSets; ++i) d.danceSets.push_back("dance" + std::to_string(i));
  // The numbers are padded to two digits: remix00.ogg to remix15.ogg.
  for (size_t i = 0; i < kMinRemixes; ++i) {
    d.remixes.push_back("Music/remix" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ogg");
  }
  d.moveTile = "Sounds/moveTile.wav";
  d.levelUP = "Sounds/levelUP.wav";
  d.buttonTouch = "Sounds/buttonTouch.wav";
  return d;
}

ConceptData defaultConceptData() {
  ConceptData d;
  // Prices grow with the index: dances cost 0 to 25000, stages 3000 to 24000, remixes 0 to 30000.
  // The first dance and the first remix are therefore free, while the first stage is not.
  for (int i = 0; i < static_cast<int>(kMinDances); ++i) {
    d.danceConcept.push_back({i, "Dance " + std::to_string(i + 1), "", i * 5000, ""});
  }
  for (int i = 0; i < static_cast<int>(kMinStages); ++i) {
    // The extra {} is an empty scene object reference; `applyConceptData` keeps the scene's own in
    // its place.
    d.stageConcept.push_back({i, "Stage " + std::to_string(i + 1), "", (i + 1) * 3000, "", {}});
  }
  for (int i = 0; i < static_cast<int>(kMinRemixes); ++i) {
    d.remixConcept.push_back({i, "Remix " + std::to_string(i + 1), "", i * 2000, ""});
  }
  d.danceIcon = "Pictures/IconDance";
  d.stageIcon = "Pictures/IconStage";
  d.remixIcon = "Pictures/IconRemix";
  d.itemSwitchIcon = "Pictures/ItemChange";
  d.itemBanIcon = "Pictures/ItemBan";
  d.itemRefreshIcon = "Pictures/ItemTrim";
  return d;
}

GameSettingData loadGameSetting() { return loadOrDefault(kGameSettingResource, &parseGameSetting, &defaultGameSetting); }

namespace {

// One kind's list read entry by entry: a damaged entry is replaced by the built-in one of its
// index (the index is the entry's identity in every record), a short list is completed from the
// built-in content.
template <class Concept>
std::vector<Concept> readConcepts(const json& root, const char* key, const std::vector<Concept>& builtIn,
                                  std::vector<std::string>& problems) {
  if (!root.is_object() || !root.contains(key)) {
    problems.push_back(std::string("missing \"") + key + "\"");
    return builtIn;
  }
  const json& list = root.at(key);
  if (!list.is_array()) {
    problems.push_back(std::string("\"") + key + "\" is not a list");
    return builtIn;
  }
  std::vector<Concept> out;
  for (size_t i = 0; i < list.size(); ++i) {
    try {
      // The entry is wrapped as a one-element list under its own key so that `conceptsOf` checks
      // it alone by the strict rules. A fault then costs just this entry, and `front()` has an
      // element whenever nothing was thrown.
      json one = json::object();
      one[key] = json::array({list[i]});
      Concept c = conceptsOf<Concept>(one, key, 0).front();
      out.push_back(std::move(c));
    } catch (const std::exception& e) {
      problems.push_back(std::string(key) + "[" + std::to_string(i) + "]: " + e.what());
      // An entry past the built-in list has nothing to stand in for it, so it stays blank and gets
      // the highest int as its price; the default of 0 would give it to a player with no points.
      // It still takes its place, which keeps the entries after it at their own index.
      Concept stand{};
      if (i < builtIn.size()) stand = builtIn[i];
      stand.id = static_cast<int>(i);
      if (i >= builtIn.size()) stand.unlockPoint = std::numeric_limits<int>::max();
      out.push_back(std::move(stand));
    }
  }
  // Damaged entries were already replaced in place, so only absent ones are added here: a list of
  // 4 dances gains the built-in entries 4 and 5.
  if (out.size() < builtIn.size()) {
    problems.push_back(std::string("\"") + key + "\" has " + std::to_string(out.size()) + " entries, at least " +
                       std::to_string(builtIn.size()) + " are needed");
    for (size_t i = out.size(); i < builtIn.size(); ++i) out.push_back(builtIn[i]);
  }
  return out;
}

// Each part of the condition guards the next, so this does not throw where the strict parser
// would. An icon that is not a string is reported as missing too.
std::string readIcon(const json& root, const char* key, const std::string& builtIn, std::vector<std::string>& problems) {
  if (root.is_object() && root.contains("icons") && root.at("icons").is_object() && root.at("icons").contains(key) &&
      root.at("icons").at(key).is_string()) {
    return root.at("icons").at(key).get<std::string>();
  }
  problems.push_back(std::string("icons: missing \"") + key + "\"");
  return builtIn;
}

// A picture that is not among the resources gives way to its kind's icon.
template <class Concept>
void checkPictures(std::vector<Concept>& list, const char* key, const std::string& icon, std::vector<std::string>& problems) {
  for (size_t i = 0; i < list.size(); ++i) {
    std::string& image = list[i].image;
    // An empty name means no picture was given and stays empty, as in the built-in entries.
    if (image.empty() || !engine::resolveResource(image).empty()) continue;
    problems.push_back(std::string(key) + "[" + std::to_string(i) + "]: no picture \"" + image + "\"");
    image = icon;
  }
}

}  // namespace

ConceptData readConceptData(std::string_view text, std::vector<std::string>& problems) {
  const ConceptData builtIn = defaultConceptData();
  json root;
  try {
    // Text that is not JSON leaves nothing to repair, so the whole built-in catalogue is returned
    // with a single problem.
    root = json::parse(text);
  } catch (const std::exception& e) {
    problems.push_back(std::string("catalogue: ") + e.what());
    return builtIn;
  }
  ConceptData d;
  // The order of these calls is the order of the lines in `problems`. Valid JSON that is not an
  // object, such as [1, 2, 3], adds nine: three lists and six icons.
  d.danceConcept = readConcepts(root, "dances", builtIn.danceConcept, problems);
  d.stageConcept = readConcepts(root, "stages", builtIn.stageConcept, problems);
  d.remixConcept = readConcepts(root, "remixes", builtIn.remixConcept, problems);
  d.danceIcon = readIcon(root, "dance", builtIn.danceIcon, problems);
  d.stageIcon = readIcon(root, "stage", builtIn.stageIcon, problems);
  d.remixIcon = readIcon(root, "remix", builtIn.remixIcon, problems);
  d.itemSwitchIcon = readIcon(root, "itemSwitch", builtIn.itemSwitchIcon, problems);
  d.itemBanIcon = readIcon(root, "itemBan", builtIn.itemBanIcon, problems);
  d.itemRefreshIcon = readIcon(root, "itemRefresh", builtIn.itemRefreshIcon, problems);
  return d;
}

ConceptData loadConceptData() {
  auto text = engine::loadResourceBytes(kConceptDataResource);
  if (!text) {
    engine::logError(text.message() + "; using the built-in content");
    return defaultConceptData();
  }
  std::vector<std::string> problems;
  ConceptData d = readConceptData(*text, problems);
  // The icons must be read by now, as they replace missing pictures. This step stays out of
  // `readConceptData`, which works on the text alone and looks up no resources.
  checkPictures(d.danceConcept, "dances", d.danceIcon, problems);
  checkPictures(d.stageConcept, "stages", d.stageIcon, problems);
  checkPictures(d.remixConcept, "remixes", d.remixIcon, problems);
  // The problems are joined into one line, so a file with many faults still logs a single error.
  if (!problems.empty()) {
    std::string all;
    for (const std::string& p : problems) all += (all.empty() ? "" : "; ") + p;
    engine::logError(std::string(kConceptDataResource) + " is damaged (" + all +
                     "); the game goes on with what it holds and the built-in content in place of the rest");
  }
  return d;
}

void applyConceptData(const ConceptData& data, ConceptDataManager& target) {
  // The references are copied before the assignment below overwrites the list, because catalogue
  // data from the readers carries empty ones. Matching is by position: with one stage before and
  // eight after, stage 0 keeps its object and stages 1 to 7 have none.
  std::vector<engine::Ref<engine::Object>> stageObjects;
  for (const StageConcept& s : target.stageConcept) stageObjects.push_back(s.gameObject);
  target.danceConcept = data.danceConcept;
  target.stageConcept = data.stageConcept;
  target.remixConcept = data.remixConcept;
  for (size_t i = 0; i < stageObjects.size() && i < target.stageConcept.size(); ++i) {
    target.stageConcept[i].gameObject = stageObjects[i];
  }
  target._danceIcon = data.danceIcon;
  target._stageIcon = data.stageIcon;
  target._remixIcon = data.remixIcon;
  target._itemSwitchIcon = data.itemSwitchIcon;
  target._itemBanIcon = data.itemBanIcon;
  target._itemRefreshIcon = data.itemRefreshIcon;
}

}  // namespace game
