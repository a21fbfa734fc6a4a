/*
 * Drives the board items from button press to spent item. Deleting one block or swapping two first
 * opens a selection view; the picks then come back through DeleteBlock or ChangeBlock, which edit
 * the board, lower the count, save the record and return to the normal view. Clearing the 2s and
 * 4s needs no picks and acts at once. isSelectionMode and itemMode carry the armed item between
 * these calls, and arming or cancelling costs nothing.
 */
#include "game/board/BoardItemControl.h"

#include "game/base/LocalizationManager.h"
#include "game/board/GridSelection.h"
#include "game/progression/BoardLink.h"
#include "game/ui/Popup.h"

namespace game {
namespace {

void setInteractable(const engine::Ref<engine::Button>& button, bool value) {
  if (button) button->interactable = value;
}

}  // namespace

void BoardItemControl::OnClickDeleteBlock() {
  mHost.buttonTouch();
  if (mLink.record().deleteBlockItemCount <= 0) return;
  // The armed item's own button stays usable, so a second press lands here and cancels.
  if (isSelectionMode) {
    ReturnToNormalView();
    return;
  }
  // The last tile on the board cannot be deleted: the player is told why nothing happens.
  if (mBoard.getCurrentTiles() <= 1) {
    if (Popup* popup = Popup::instance.get()) {
      popup->ShowNotice(L("Popup_Notice_Title"), L("Item_Ban_LastDancer"),
                        [](int handle, const std::vector<std::any>&) {
                          // The handler runs later, when the popup may be gone, so the instance is
                          // looked up again.
                          if (Popup::instance) Popup::instance->HideNotice(handle);
                        },
                        nullptr);
    }
    return;
  }
  enterSelectionView(ItemMode::BlockDelete, deleteBlockButton.get());
}

void BoardItemControl::OnClickChange() {
  mHost.buttonTouch();
  if (mLink.record().changeBlockItemCount <= 0) return;
  if (isSelectionMode) {
    ReturnToNormalView();
    return;
  }
  enterSelectionView(ItemMode::BlockChange, changeBlockButton.get());
}

// The mode fields are set first because UpdateItemSlotHighlight reads them to choose the slot to
// light.
void BoardItemControl::enterSelectionView(ItemMode mode, engine::Button* pressed) {
  isSelectionMode = true;
  itemMode = mode;
  if (gridSelection) gridSelection->SetSelctionMode();
  UpdateItemSlotHighlight();
  mHost.glideCamera(selectionAngle);
  for (const auto* b : {&deleteBlockButton, &changeBlockButton, &deleteGroupButton}) {
    setInteractable(*b, b->get() == pressed);
  }
  if (itemHintText) itemHintText->text = L(mode == ItemMode::BlockChange ? "Item_Hint_Change" : "Item_Hint_Ban");
  if (itemHint) itemHint->setActive(true);
}

void BoardItemControl::OnClickDeleteGroup() {
  mHost.buttonTouch();
  UserData& record = mLink.record();
  if (record.deleteGroupItemCount >= 1 && mHost.level() > 2) {
    std::vector<std::pair<int, int>> small;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        if (mBoard.grid[x][y] == 2 || mBoard.grid[x][y] == 4) small.emplace_back(x, y);
      }
    }
    if (small.empty()) return;  // nothing to clear: the item is kept
    // Both grids are cleared for each cell so that they agree on what is empty. One item pays for
    // all of them: a board with 2, 2, 4 and 8 loses three tiles and the count drops by 1.
    for (auto [x, y] : small) {
      mBoard.grid[x][y] = 0;
      mBoard.bgrid[x][y] = false;
    }
    record.deleteGroupItemCount -= 1;
    mLink.SaveData(true, nullptr);
    mLink.UpdateItemCountText();
  }
  mHost.slideAfterItem();
}

// The count is not checked again here; the button did that when it armed the item, so calls should
// come only through the selection view.
void BoardItemControl::DeleteBlock() {
  GridSelectionItem* a = gridSelection ? gridSelection->selection1.get() : nullptr;
  if (!a) return;
  mBoard.grid[a->x][a->y] = 0;
  mBoard.bgrid[a->x][a->y] = false;
  mLink.record().deleteBlockItemCount -= 1;
  mLink.SaveData(true, nullptr);
  mLink.UpdateItemCountText();
  mHost.slideAfterItem();
  // Comes last because it clears the selection that the cell was read from.
  ReturnToNormalView();
}

// Needs both picks; with one missing, nothing changes and the view stays open. The values and the
// tile objects are swapped together, before the slide starts, so that model and scene match.
void BoardItemControl::ChangeBlock() {
  GridSelectionItem* a = gridSelection ? gridSelection->selection1.get() : nullptr;
  GridSelectionItem* b = gridSelection ? gridSelection->selection2.get() : nullptr;
  if (!a || !b) return;
  std::swap(mBoard.grid[a->x][a->y], mBoard.grid[b->x][b->y]);
  mHost.swapTileObjects(a->x, a->y, b->x, b->y);
  mHost.slideAfterItem();
  mLink.record().changeBlockItemCount -= 1;
  mLink.SaveData(true, nullptr);
  ReturnToNormalView();
  mLink.UpdateItemCountText();
}

// Serves both cancelling and finishing. The flag drops before the highlights are updated, which
// hides every slot image whatever itemMode still holds.
void BoardItemControl::ReturnToNormalView() {
  isSelectionMode = false;
  mHost.glideCamera(normalAngle);
  for (const auto* b : {&deleteBlockButton, &changeBlockButton, &deleteGroupButton}) setInteractable(*b, true);
  if (gridSelection) gridSelection->ClearSelection();
  UpdateItemSlotHighlight();
  if (itemHint) itemHint->setActive(false);
}

void BoardItemControl::UpdateItemSlotHighlight() {
  const auto show = [this](const engine::Ref<engine::Object>& image, ItemMode mode) {
    if (image) image->setActive(isSelectionMode && itemMode == mode);
  };
  show(deleteBlockImage, ItemMode::BlockDelete);
  show(changeBlockImage, ItemMode::BlockChange);
  show(deleteGroupImage, ItemMode::GroupDelete);
}

}  // namespace game
