/*
 * Fills one stage entry from two sources: the catalogue gives its texts, picture and price, the
 * player record says whether it is owned. Each refresh writes both the owned and the locked look
 * in full, so an entry can be refreshed again at any time.
 */
#include "game/shops/StageListItem.h"

#include <string>

#include "game/progression/BoardLink.h"
#include "game/progression/ConceptDataManager.h"
#include "game/base/LocalizationManager.h"
#include "game/base/TextFormat.h"

namespace game {

void StageListItem::onEnable() { refresh(); }

void StageListItem::refresh() {
  const ConceptDataManager* catalogue = ConceptDataManager::instance.get();
  BoardLink* board = BoardLink::current();
  const auto key = static_cast<size_t>(_itemKey);
  // Stays null for a key outside the catalogue; each use below has its own fallback.
  const StageConcept* stage =
      catalogue && _itemKey >= 0 && key < catalogue->stageConcept.size() ? &catalogue->stageConcept[key] : nullptr;
  if (itemName) itemName->text = L("Office_Stage_" + std::to_string(_itemKey));
  if (itemDescription) {
    // The catalogue holds each stage's line in both languages.
    const bool korean = LocalizationManager::instance &&
                        LocalizationManager::instance->currentLanguage() == DeviceLanguage::Korean;
    // No stage gives an empty text; an empty Korean line falls back to the other description.
    itemDescription->text = !stage ? std::string() : korean && !stage->descriptionKo.empty() ? stage->descriptionKo : stage->description;
  }
  if (itemImage) {
    itemImage->sprite = stage && !stage->image.empty() ? stage->image : (catalogue ? catalogue->_stageIcon : std::string());
  }
  // Without a board, or with a record too short for this key, the stage counts as locked.
  const bool owned = board && _itemKey >= 0 && key < board->record().myStages.size() && board->record().myStages[key];
  if (owned) {
    if (dancePoint) dancePoint->text = L("Office_Unlocked");
    if (lockPanel) lockPanel->setActive(false);
    if (itemImage) itemImage->color = activeColor;
    if (check) check->setActive(true);
  } else {
    // An unknown stage shows a price of 0.
    if (dancePoint) dancePoint->text = formatText(L("Office_Unlock"), {stage ? stage->unlockPoint : 0});
    if (lockPanel) lockPanel->setActive(true);
    if (itemImage) itemImage->color = inactiveColor;
    if (check) check->setActive(false);
  }
}

}  // namespace game
