/*
 * Fills a text control from its key on first activation, and again on each UpdateLocalizedText
 * call, from the manager or SetKey.
 */
#include "game/base/LocalizedText.h"

#include "game/base/LocalizationManager.h"
#include "game/base/TextFormat.h"

namespace game {

void LocalizedText::onEnable() {
  if (mRegistered) return;
  LocalizationManager* manager = LocalizationManager::instance.get();
  // Without a manager yet, the next activation tries again.
  if (!manager) return;
  mRegistered = true;
  if (!text) text = object().getComponent<engine::Text>();
  manager->registerText(*this);
  UpdateLocalizedText();
}

void LocalizedText::UpdateLocalizedText() {
  LocalizationManager* manager = LocalizationManager::instance.get();
  if (!manager || !text) return;
  if (const LocalizationConceptInfo* info = manager->GetLocalizedInfo(); info && info->hasFont()) {
    text->font = info->font;
  }
  const std::string value = manager->GetLocalizedValue(manager->currentLanguage(), key);
  // textArgument takes precedence over _value. With neither set the text is shown raw,
  // unformatted: "x{0}" keeps its placeholder, and doubled braces stay doubled.
  if (!textArgument.empty()) {
    text->text = formatText(value, {textArgument});
  } else {
    text->text = _value == 0 ? value : formatText(value, {_value});
  }
}

void LocalizedText::SetKey(std::string newKey) {
  key = std::move(newKey);
  UpdateLocalizedText();
}

}  // namespace game
