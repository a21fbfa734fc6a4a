// The game's texts by key in the player's language. Loads the text table and the font table when
// it is created, picks the language from the device, answers lookups, and re-localises the
// registered text and font components whenever the language is set.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/base/DeviceLanguage.h"
#include "game/base/LanguageChoice.h"
#include "game/base/LocalizationConceptInfo.h"

namespace game {

class CSVRow;
class LocalizedText;
class LocalizedFont;

class LocalizationManager : public engine::Behaviour {
 public:
  using ChangeSettingCallback = std::function<void(const std::vector<std::any>& arguments)>;

  static inline engine::Ref<LocalizationManager> instance;
  static constexpr const char* matchingIdRegex = "@local:(.*)";
  static constexpr const char* missingTextString = "Localized text not found or empty {0}.";

  // The tables read at creation (resource paths); a scene may point them elsewhere.
  std::string textTableResource = "Data/Localization";
  std::string fontTableResource = "Data/LocalizationFont";

  std::map<DeviceLanguage, std::unordered_map<std::string, std::string>> allLocalizedText;
  std::map<DeviceLanguage, LocalizationConceptInfo> allLocalizedInfo;
  std::vector<std::pair<ChangeSettingCallback, std::vector<std::any>>> ChangeSettingCallbacks;
  bool initializedDataFromServer = false;
  // The language of the desktop build, which stands for the development environment. A language
  // the font table does not list falls back to English, so no text goes missing.
  DeviceLanguage edtorLanguage = DeviceLanguage::Korean;

  // Registers the manager, reads both tables and picks the language.
  void awake() override;

  DeviceLanguage currentLanguage() const { return currentLanguage_; }
  // Stores the language, then re-localises every registered text and font component and tells
  // the listeners (only while initializedDataFromServer is set).
  void currentLanguage(DeviceLanguage language);

  // The language the device asks for, before the player's choice in the settings.
  DeviceLanguage systemLanguage() const { return mSystemLanguage; }
  // Keeps the player's choice and plays in it from now on (a language without texts: the
  // system's).
  void applyLanguageChoice(LanguageChoice choice);

  std::string GetLocalizedValue(std::string_view key) const { return GetLocalizedValue(currentLanguage_, key); }
  // The text, or "Localized text not found or empty <key>." when the key is missing or empty.
  std::string GetLocalizedValue(DeviceLanguage language, std::string_view key) const;
  bool HasLocalizedValue(std::string_view key) const { return HasLocalizedValue(currentLanguage_, key); }
  bool HasLocalizedValue(DeviceLanguage language, std::string_view key) const;
  const LocalizationConceptInfo* GetLocalizedInfo() const { return GetLocalizedInfo(currentLanguage_); }
  const LocalizationConceptInfo* GetLocalizedInfo(DeviceLanguage language) const;

  void AddChangeCallback(ChangeSettingCallback callback, std::vector<std::any> arguments);

  const std::vector<engine::Ref<LocalizedText>>& texts() const { return mTexts; }
  const std::vector<engine::Ref<LocalizedFont>>& fonts() const { return mFonts; }
  // Components append themselves the first time they become active.
  void registerText(LocalizedText& text);
  void registerFont(LocalizedFont& font);

  // One row of each table, as the loader reads them (row maps of the header layer).
  void readTextRow(const CSVRow& row);
  void readFontRow(const CSVRow& row);

 private:
  // The key after an "@local:" prefix (up to the end of its line), or the key as given.
  static std::string_view stripPrefix(std::string_view key);
  std::string missingText(std::string_view key) const;

  DeviceLanguage currentLanguage_ = DeviceLanguage::English;
  DeviceLanguage mSystemLanguage = DeviceLanguage::English;
  std::vector<engine::Ref<LocalizedText>> mTexts;
  std::vector<engine::Ref<LocalizedFont>> mFonts;
};

// The current text of `key`, or the missing-text message when no manager exists: the short form
// other game code uses.
std::string L(std::string_view key);

}  // namespace game
