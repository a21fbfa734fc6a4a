/*
 * Sells the item page's packs for celebrity points. PurchaseItem checks the balance and asks the
 * player through a popup; confirm, run on a yes, checks again, adds the items, takes the points,
 * refreshes the displays and saves. Nothing in the record changes before that yes.
 */
#include "game/shops/PurchaseManager.h"

#include "game/progression/BoardLink.h"
#include "game/base/SceneInstance.h"
#include "game/shops/LCShop.h"
#include "game/shops/ShopElement.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"
#include "game/base/TextFormat.h"

namespace game {
namespace {

struct Question {
  const char* title;
  const char* description;
};

// Gives the text keys for an item kind. None has no question, so such an offer opens no popup and
// never gets as far as confirm.
std::optional<Question> questionFor(ItemType type) {
  switch (type) {
    case ItemType::Ban: return Question{"Popup_Buy_Ban_Title", "Popup_Buy_Ban_Description"};
    case ItemType::Change: return Question{"Popup_Buy_Switch_Title", "Popup_Buy_Switch_Description"};
    case ItemType::Trim: return Question{"Popup_Buy_Refresh_Title", "Popup_Buy_Refresh_Description"};
    case ItemType::None: break;
  }
  return std::nullopt;
}

// A balance equal to the price is enough: 100 points afford a price of 100, 99 do not.
bool canAfford(int celebrity, float price) { return static_cast<float>(celebrity) >= price; }

void showShortOfPoints(Popup& popup) {
  popup.ShowNotice(L("Popup_Shop_Title"), L("Popup_Shop_CoinNotEnough"),
                   [](int handle, const std::vector<std::any>&) {
                     if (Popup::instance) Popup::instance->HideNotice(handle);
                   },
                   nullptr);
}

}  // namespace

void PurchaseManager::awake() { claimSceneInstance(instance, this); }

void PurchaseManager::PurchaseItem(const ProductInfo& product) {
  BoardLink* board = BoardLink::current();
  Popup* popup = Popup::instance.get();
  if (!board || !popup) return;
  // Only item offers are sold here; a coin offer falls through to the coin refresh below.
  if (product.productType == ShopElementType::Item) {
    if (canAfford(board->record().celebrity, product.price)) {
      if (auto q = questionFor(product.ItemType)) {
        // The question names how many items the offer adds and what they cost.
        popup->ShowNotice(L(q->title),
                          formatText(L(q->description), {static_cast<long long>(product.value),
                                                         ShopElement::priceLabel(product.price)}),
                          [self = engine::Ref<PurchaseManager>(this), product](int handle, const std::vector<std::any>&) {
                            // The callback holds its own copy of the product, since the caller's
                            // reference may be gone by the time the player answers. The manager is
                            // tested for the same reason.
                            if (self) self->confirm(handle, product);
                          },
                          [](int handle, const std::vector<std::any>&) {
                            if (Popup::instance) Popup::instance->HideNotice(handle);
                          });
      }
    } else {
      showShortOfPoints(*popup);
    }
  }
  board->UpdateCoins();
}

void PurchaseManager::confirm(int handle, const ProductInfo& product) {
  BoardLink* board = BoardLink::current();
  Popup* popup = Popup::instance.get();
  if (!board || !popup) return;
  UserData& record = board->record();
  // The balance may have fallen while the question was open (a failed video takes back the points
  // it credited), so it is tested again before anything is taken.
  if (!canAfford(record.celebrity, product.price)) {
    // The question is hidden by its handle before the notice opens, so the two don't show
    // together.
    popup->HideNotice(handle);
    showShortOfPoints(*popup);
    return;
  }
  // Each kind has its own counter in the record, and value is the size of the pack: three Ban
  // items held and a pack of five make eight.
  switch (product.ItemType) {
    case ItemType::Ban: record.deleteBlockItemCount = addCapped(record.deleteBlockItemCount, product.value); break;
    case ItemType::Change: record.changeBlockItemCount = addCapped(record.changeBlockItemCount, product.value); break;
    case ItemType::Trim: record.deleteGroupItemCount = addCapped(record.deleteGroupItemCount, product.value); break;
    case ItemType::None: break;
  }
  // Items and points change together before any display or save, so neither sees a half-done
  // purchase. From 250 points, a pack at 100 leaves 150.
  record.celebrity = addCapped(record.celebrity, -static_cast<long long>(product.price));
  board->UpdateItemCountText();
  // The shop's header shows both the balance and the counts, so it is refreshed after both have
  // changed. Without a shop set, the purchase still completes.
  if (shop) shop->UpdateInfo();
  board->UpdateCoins();
  board->SaveData(true, nullptr);
  popup->HideNotice(handle);
}

}  // namespace game
