/*
 * Fills one map of texts per language and one of language infos from two tables, then settles on a
 * language the font table lists, with English as the fallback. Lookups read these maps and answer
 * with a message instead of failing. Setting the language refreshes the registered components
 * first and then, if enabled, the listeners. Tables have to be loaded before the language is
 * picked, because support is judged by the font table's rows.
 */
#include "game/base/LocalizationManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextEncoding.h"
#include "game/base/SceneInstance.h"
#include "game/base/LanguageChoice.h"
#include "game/base/LocalizedFont.h"
#include "game/base/LocalizedText.h"
#include "game/base/TextFormat.h"
#include "game/base/fgCSVReader.h"

namespace game {

void LocalizationManager::awake() {
  claimSceneInstance(instance, this);

  // Rows never replace an entry already present, so a second load without clearing would keep the
  // old texts and warn about each repeated key.
  allLocalizedText.clear();
  fgCSVReader::LoadFromResourceFile(textTableResource, engine::kCodePage949,
                                    [this](const CSVRow& row) { readTextRow(row); });
  allLocalizedInfo.clear();
  fgCSVReader::LoadFromResourceFile(fontTableResource, engine::kCodePage949,
                                    [this](const CSVRow& row) { readFontRow(row); });

  // Only the font table decides whether a language is supported.
  DeviceLanguage language = DeviceLanguage::Unknown;
  engine::Engine* engine = engine::Engine::currentOrNull();
  if (engine) language = parseDeviceLanguage(engine->platform().systemLanguage).value_or(DeviceLanguage::Unknown);
  if (!allLocalizedInfo.count(language)) language = DeviceLanguage::English;
  if (engine && engine->platform().isDevelopmentEnvironment()) {
    // In the development environment the device's language is ignored: a French desktop still
    // starts in Korean if the font table lists it.
    language = allLocalizedInfo.count(edtorLanguage) ? edtorLanguage : DeviceLanguage::English;
  }
  // The player's choice in the settings comes before the system's language.
  mSystemLanguage = language;
  // With the choice on System this returns `language` unchanged. A chosen language missing from
  // the font table is ignored.
  const DeviceLanguage chosen = languageOf(storedLanguageChoice(), language);
  if (allLocalizedInfo.count(chosen)) language = chosen;
  mTexts.clear();
  mFonts.clear();
  currentLanguage(language);
}

void LocalizationManager::applyLanguageChoice(LanguageChoice choice) {
  storeLanguageChoice(choice);
  const DeviceLanguage language = languageOf(choice, mSystemLanguage);
  // Falls back to the language settled at creation, not the current one, so going from English to
  // System returns to the device's language. The choice is stored even when its language is not
  // listed.
  currentLanguage(allLocalizedInfo.count(language) ? language : mSystemLanguage);
}


void LocalizationManager::readTextRow(const CSVRow& row) {
  const std::string& key = row["Key"];
  for (const auto& [column, text] : row.entries()) {
    if (column == "Key") continue;
    const auto language = parseDeviceLanguage(column);
    // Columns whose header is not an exact language name are skipped.
    if (!language) continue;
    auto& texts = allLocalizedText[*language];
    // The first row with a key wins within each language, even if its text is empty.
    if (texts.count(key)) {
      engine::logWarning(formatText("The same key \"{0}\" already exists in the localization.", {key}));
      continue;
    }
    texts.emplace(key, text);
  }
}

void LocalizationManager::readFontRow(const CSVRow& row) {
  const auto language = parseDeviceLanguage(row["Language"]);
  if (!language) return;
  LocalizationConceptInfo info;
  info.name = row["Name"];
  const std::string font = "Fonts/" + row["Font"];
  // A font that does not resolve leaves the path empty, but the row is still entered, so the
  // language counts as supported.
  if (!row["Font"].empty() && !engine::resolveResource(font).empty()) info.font = font;
  // A language listed twice keeps its first row.
  allLocalizedInfo.emplace(*language, std::move(info));
}

void LocalizationManager::currentLanguage(DeviceLanguage language) {
  // Set before the refresh, so lookups made during it already use the new language.
  currentLanguage_ = language;
  // Loops over a copy, since a component registering during the refresh could reallocate the list.
  // The same holds for the fonts and listeners below.
  for (const auto& text : std::vector(mTexts)) {
    if (text) text->UpdateLocalizedText();
  }
  for (const auto& font : std::vector(mFonts)) {
    if (font) font->UpdateLocalizedFont();
  }
  if (initializedDataFromServer) {
    for (const auto& [callback, arguments] : std::vector(ChangeSettingCallbacks)) {
      if (callback) callback(arguments);
    }
  }
}

std::string_view LocalizationManager::stripPrefix(std::string_view key) {
  // The pattern "@local:(.*)": the first "@local:" and the rest of its line.
  static constexpr std::string_view kPrefix = "@local:";
  const size_t at = key.find(kPrefix);
  if (at == std::string_view::npos) return key;
  // Text before the prefix is dropped too: "x @local:Play" followed by a line break gives "Play".
  std::string_view rest = key.substr(at + kPrefix.size());
  return rest.substr(0, rest.find_first_of("\r\n"));
}

std::string LocalizationManager::missingText(std::string_view key) const {
  return formatText(missingTextString, {std::string(key)});
}

std::string LocalizationManager::GetLocalizedValue(DeviceLanguage language, std::string_view key) const {
  auto column = allLocalizedText.find(language);
  // With no texts for the language, the message shows the key as given, prefix included; further
  // down it shows the stripped key.
  if (column == allLocalizedText.end()) return missingText(key);
  const std::string_view id = stripPrefix(key);
  auto it = column->second.find(std::string(id));
  if (it != column->second.end() && !it->second.empty()) return it->second;
  return missingText(id);
}

bool LocalizationManager::HasLocalizedValue(DeviceLanguage language, std::string_view key) const {
  auto column = allLocalizedText.find(language);
  if (column == allLocalizedText.end()) return false;
  auto it = column->second.find(std::string(stripPrefix(key)));
  // An empty text counts as absent, matching GetLocalizedValue, so true means a lookup returns
  // real text.
  return it != column->second.end() && !it->second.empty();
}

const LocalizationConceptInfo* LocalizationManager::GetLocalizedInfo(DeviceLanguage language) const {
  auto it = allLocalizedInfo.find(language);
  // The pointer leads into the map and dies when awake clears it.
  return it == allLocalizedInfo.end() ? nullptr : &it->second;
}

void LocalizationManager::registerText(LocalizedText& text) { mTexts.emplace_back(&text); }

void LocalizationManager::registerFont(LocalizedFont& font) { mFonts.emplace_back(&font); }

void LocalizationManager::AddChangeCallback(ChangeSettingCallback callback, std::vector<std::any> arguments) {
  // Nothing filters duplicates: a callback added twice is called twice per change.
  ChangeSettingCallbacks.emplace_back(std::move(callback), std::move(arguments));
}

std::string L(std::string_view key) {
  if (LocalizationManager* manager = LocalizationManager::instance.get()) return manager->GetLocalizedValue(key);
  return formatText(LocalizationManager::missingTextString, {std::string(key)});
}

}  // namespace game
