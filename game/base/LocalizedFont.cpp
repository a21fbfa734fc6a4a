/*
 * Gives a text control the current language's font, first on activation and again whenever
 * UpdateLocalizedFont is called.
 */
#include "game/base/LocalizedFont.h"

#include "game/base/LocalizationManager.h"

namespace game {

void LocalizedFont::onEnable() {
  if (mRegistered) return;
  LocalizationManager* manager = LocalizationManager::instance.get();
  if (!manager) return;
  // Set only once a manager exists, so an activation without one leaves the component free to
  // register later.
  mRegistered = true;
  if (!text) text = object().getComponent<engine::Text>();
  manager->registerFont(*this);
  UpdateLocalizedFont();
}

void LocalizedFont::UpdateLocalizedFont() {
  LocalizationManager* manager = LocalizationManager::instance.get();
  if (!manager || !text) return;
  // A language without a font leaves the control's present font alone.
  if (const LocalizationConceptInfo* info = manager->GetLocalizedInfo(); info && info->hasFont()) {
    text->font = info->font;
  }
}

}  // namespace game
