// The board items in play: delete one block and swap two through the selection view, delete every
// 2 and 4 at once. It arms an item from its button, turns the camera to the selection view, takes
// the picked cells from the selection grid and puts the board back to the normal view.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/Components.h"
#include "engine/ui/Controls.h"
#include "game/rules/Board.h"
#include "game/rules/BoardItems.h"

namespace game {

class BoardLink;
class GridSelection;

class BoardItemControl {
 public:
  // What the board items ask of the board beyond its model and its record.
  class Host {
   public:
    // The level the board has reached; deleting 2s and 4s needs level 3.
    virtual int level() = 0;
    virtual void buttonTouch() = 0;
    // Turns the camera to `angle`; slides stay locked while the selection view is open.
    virtual void glideCamera(CameraAngle angle) = 0;
    // The tile objects of two cells trade places with a slide.
    virtual void swapTileObjects(int ax, int ay, int bx, int by) = 0;
    // The board's tiles slide after an item has changed them; the turn waits for them.
    virtual void slideAfterItem() = 0;

   protected:
    ~Host() = default;
  };

  BoardItemControl(Board& board, BoardLink& link, Host& host) : mBoard(board), mLink(link), mHost(host) {}
  BoardItemControl(const BoardItemControl&) = delete;
  BoardItemControl& operator=(const BoardItemControl&) = delete;

  // Scene references, set by the scene builder.
  engine::Ref<engine::Button> deleteBlockButton, changeBlockButton, deleteGroupButton;
  // The slot highlights, shown on the armed item's slot.
  engine::Ref<engine::Object> deleteBlockImage, deleteGroupImage, changeBlockImage;
  engine::Ref<GridSelection> gridSelection;
  CameraAngle normalAngle, selectionAngle;
  // What to do in item mode and how to leave it, shown while an item is armed.
  engine::Ref<engine::Object> itemHint;
  engine::Ref<engine::Text> itemHintText;

  // An item is armed and the selection view is open.
  bool isSelectionMode = false;
  ItemMode itemMode = ItemMode::BlockDelete;

  // The three buttons.
  void OnClickDeleteBlock();
  void OnClickChange();
  void OnClickDeleteGroup();
  // The selection grid's picks: the one cell to delete, the two to swap.
  void DeleteBlock();
  void ChangeBlock();
  void ReturnToNormalView();
  void UpdateItemSlotHighlight();

 private:
  void enterSelectionView(ItemMode mode, engine::Button* pressed);

  Board& mBoard;
  BoardLink& mLink;
  Host& mHost;
};

}  // namespace game
