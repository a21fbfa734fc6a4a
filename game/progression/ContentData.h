// The board scene's content as a designer edits it: the settings file "Data/GameSetting.json"
// (tile colours and scales, the dance controllers, the music and effect clips by resource name)
// and the catalogue file "Data/ConceptData.json" (dances, stages and remixes with their texts,
// prices and pictures, and the kind and item icons). Each catalogue entry names the localisation
// key its text fills and carries that text in English and Korean, the same as the localisation
// table holds for the key (a test keeps the two in step).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Status.h"
#include "game/progression/ConceptDataManager.h"

namespace game {

inline constexpr const char* kGameSettingResource = "Data/GameSetting.json";
inline constexpr const char* kConceptDataResource = "Data/ConceptData.json";

// Least counts the game relies on.
inline constexpr size_t kMinColors = 11, kMinScales = 22, kMinDanceSets = 6;
inline constexpr size_t kMinDances = 6, kMinStages = 8, kMinRemixes = 16;

struct GameSettingData {
  std::vector<engine::Color> colors;
  std::vector<float> scales;
  std::vector<std::string> danceSets;  // animation controller names
  std::vector<std::string> remixes;    // sound resources, by remix index
  std::string moveTile, levelUP, buttonTouch;
};

struct ConceptData {
  std::vector<DanceConcept> danceConcept;
  std::vector<StageConcept> stageConcept;
  std::vector<RemixConcept> remixConcept;
  std::string danceIcon, stageIcon, remixIcon;
  std::string itemSwitchIcon, itemBanIcon, itemRefreshIcon;
};

// Strict readers: an error says what is wrong (not JSON, a missing field, too few entries).
engine::Result<GameSettingData> parseGameSetting(std::string_view json);
engine::Result<ConceptData> parseConceptData(std::string_view json);

// Reads the catalogue as far as it can: a damaged entry gives way to the built-in entry of its
// index, a short list is completed, a missing icon takes the built-in one. Each such repair adds a
// line to `problems` that names the entry ("stages[3]: missing \"unlockPoint\"").
ConceptData readConceptData(std::string_view json, std::vector<std::string>& problems);

// Plain built-in content for when a file is missing or damaged.
GameSettingData defaultGameSetting();
ConceptData defaultConceptData();

// Read the files from the assets folder; a missing or damaged file is logged as one error that
// names it. The settings then come from the built-in content; the catalogue keeps what it could
// read (entries whose picture is missing show their kind's icon).
GameSettingData loadGameSetting();
ConceptData loadConceptData();

// Puts the catalogue into the scene's catalogue object (the stages' scene objects are left as
// they are).
void applyConceptData(const ConceptData& data, ConceptDataManager& target);

}  // namespace game
