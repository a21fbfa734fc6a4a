// The board's side of fever time: the reward a watched video grants.
#include "game/board/MetroGame.h"
#include "game/rules/BoardItems.h"

namespace game {

void MetroGame::grantItem(ItemType type) {
  UserData& record = userData;
  switch (type) {
    case ItemType::Ban: record.deleteBlockItemCount = addCapped(record.deleteBlockItemCount, 1); break;
    case ItemType::Trim: record.deleteGroupItemCount = addCapped(record.deleteGroupItemCount, 1); break;
    default: record.changeBlockItemCount = addCapped(record.changeBlockItemCount, 1); break;
  }
  ShowGetItemPopup(type);
  UpdateItemCountText();
  SaveData(true, nullptr);
}

}  // namespace game
