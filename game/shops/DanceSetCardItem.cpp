/*
 * Draws a dance set card as locked, owned or in use, and hands taps on to the panel's callbacks.
 * SetData works out the state from the player record; after that the panel moves the card between
 * looks with the select and adopt methods. The card changes only its own flags and controls, so
 * writing the record is left to whoever supplies onAdopt.
 */
#include "game/shops/DanceSetCardItem.h"

#include <string>

#include "game/progression/BoardLink.h"
#include "game/progression/ConceptDataManager.h"
#include "game/shops/ShopSound.h"
#include "game/base/LocalizationManager.h"
#include "game/base/TextFormat.h"

namespace game {

void DanceSetCardItem::start() {
  // The listener reads onSelect and danceSetId at the moment of the tap, so SetData can replace
  // the callbacks later without wiring the card again.
  if (button) {
    button->onClick.addListener([this] {
      playShopButtonTouch();
      if (onSelect) onSelect(danceSetId);
    });
  }
}

void DanceSetCardItem::SetData(OnSelectIndex select, IndexCallback adopt) {
  onSelect = std::move(select);
  onAdopt = std::move(adopt);
  BoardLink* board = BoardLink::current();
  const ConceptDataManager* catalogue = ConceptDataManager::instance.get();
  const UserData* record = board ? &board->record() : nullptr;
  const auto id = static_cast<size_t>(danceSetId);
  // The range is tested before the flag is read, so a missing record, a negative id or a short
  // flag list counts as locked: id 5 with four flags is not owned.
  isActive = record && danceSetId >= 0 && id < record->myDances.size() && record->myDances[id];
  isAdopted = record && danceSetId == record->currentDance;

  const int price = catalogue && danceSetId >= 0 && id < catalogue->danceConcept.size() ? catalogue->danceConcept[id].unlockPoint : 0;
  if (dancePoint) dancePoint->text = formatText(L("Office_Unlock"), {price});
  const std::string name = L("Office_Dace_" + std::to_string(danceSetId));

  // Locked wins over in use: a set the record names as current but does not own still shows the
  // lock and never reaches onSelect here.
  if (!isActive) {
    if (lockImage) lockImage->setActive(true);
    if (button) button->interactable = false;
    if (adoptedText) adoptedText->setActive(false);
    if (adoptButton) {
      adoptButton->object().setActive(false);
      adoptButton->onClick.removeAllListeners();
    }
    if (adoptText2) adoptText2->text = name;
    if (check) check->setActive(false);
    return;
  }
  if (lockImage) lockImage->setActive(false);
  if (button) button->interactable = true;
  if (adoptText2) adoptText2->text = name;
  if (isAdopted) {
    if (adoptedText) adoptedText->setActive(true);
    if (adoptButton) adoptButton->object().setActive(false);
    if (check) check->setActive(true);
    Select();
    // Lets the panel clear the selection on the other cards and start this dance, since the card
    // can't reach them itself.
    if (onSelect) onSelect(danceSetId);
    return;
  }
  if (adoptedText) adoptedText->setActive(false);
  if (check) check->setActive(false);
  wireAdopt();
}

void DanceSetCardItem::Select() {
  if (panelImage) panelImage->sprite = activeImage;
  if (rawImage) rawImage->object().setActive(true);
  if (image) image->object().setActive(false);
}

void DanceSetCardItem::Unselect() {
  if (panelImage) panelImage->sprite = inactiveImage;
  if (rawImage) rawImage->object().setActive(false);
  if (image) image->object().setActive(true);
}

void DanceSetCardItem::AdoptDanceSet() {
  isAdopted = true;
  if (check) check->setActive(true);
  if (adoptedText) adoptedText->setActive(true);
  if (adoptButton) adoptButton->object().setActive(false);
}

void DanceSetCardItem::UnadoptDanceSet() {
  // A locked card keeps its look. Without this test, adopting another set would put a working
  // adopt button on it.
  if (!isActive) return;
  isAdopted = false;
  if (adoptedText) adoptedText->setActive(false);
  if (check) check->setActive(false);
  if (adoptText2) adoptText2->text = L("Office_Dace_" + std::to_string(danceSetId));
  wireAdopt();
}

void DanceSetCardItem::wireAdopt() {
  if (!adoptButton) return;
  adoptButton->object().setActive(true);
  // The card comes through here at each refresh, so old listeners go first; otherwise they would
  // pile up and one tap would adopt several times.
  adoptButton->onClick.removeAllListeners();
  adoptButton->onClick.addListener([this] {
    playShopButtonTouch();
    if (onAdopt) onAdopt(danceSetId);
  });
}

}  // namespace game
