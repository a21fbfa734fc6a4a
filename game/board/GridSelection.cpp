#include "game/board/GridSelection.h"

#include "engine/core/Log.h"
#include "game/board/MetroGame.h"

namespace game {

void GridSelectionItem::start() {
  if (button) {
    button->onClick.addListener([this] {
      if (onSelect) onSelect(x, y);
    });
  }
}

void GridSelectionItem::Select() {
  if (!MetroGame::instance || !MetroGame::instance->isSelectionMode || !image) return;
  image->sprite = selSprite;
  image->color = selColor;
}

void GridSelectionItem::UnSelect() {
  if (!image) return;
  image->sprite = nonSprite;
  image->color = nonColor;
}

std::vector<GridSelectionItem*> GridSelection::items() const {
  std::vector<GridSelectionItem*> out;
  for (const auto& b : buttons) {
    if (!b) continue;
    if (auto* item = b->object().getComponent<GridSelectionItem>()) out.push_back(item);
  }
  return out;
}

void GridSelection::start() { installCellHandlers(); }

void GridSelection::ClearSelectionUI() {
  for (GridSelectionItem* item : items()) item->UnSelect();
}

void GridSelection::installCellHandlers() {
  for (GridSelectionItem* item : items()) {
    item->onSelect = [self = engine::Ref<GridSelection>(this)](int x, int y) {
      if (self) self->OnSelect(x, y);
    };
  }
}

void GridSelection::SetSelctionMode() {
  selection1 = nullptr;
  selection2 = nullptr;
  installCellHandlers();
  engine::logInfo("SetSelctionMode()");
}

void GridSelection::ClearSelection() {
  selection1 = nullptr;
  selection2 = nullptr;
  ClearSelectionUI();
}

void GridSelection::OnSelect(int x, int y) {
  MetroGame* board = MetroGame::instance.get();
  if (!board || !board->isSelectionMode) return;
  if (x < 0 || x > 3 || y < 0 || y > 3 || board->grid[x][y] == 0) return;  // empty cells cannot be picked
  GridSelectionItem* picked = nullptr;
  for (GridSelectionItem* item : items()) {
    if (item->x == x && item->y == y) picked = item;
  }
  if (!picked) return;

  ClearSelectionUI();
  switch (board->itemMode) {
    case ItemMode::BlockDelete:
      selection1 = picked;
      engine::logInfo("ItemMode.BlockDelete");
      engine::logInfo("ActiveSelectionButton");
      board->DeleteBlock();
      return;
    case ItemMode::BlockChange:
      if (!selection1) {
        selection1 = picked;
      } else if (selection1.get() == picked) {
        selection1 = nullptr;  // a second tap on the picked cell takes the pick back
      } else {
        selection2 = picked;
        engine::logInfo("ActiveSelectionButton");
        board->ChangeBlock();
        return;
      }
      break;
    case ItemMode::GroupDelete:
      break;
  }
  if (selection1) selection1->Select();
  if (selection2) selection2->Select();
  engine::logInfo("InactiveSelectionButton");
}

}  // namespace game
