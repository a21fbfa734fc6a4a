// The board items played headless: delete one block and swap two through the selection view,
// clear the 2s and 4s, and what the view does to the camera, the slides and the saves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "game/board/GridSelection.h"
#include "game/board/LevelManager.h"
#include "game/board/LandTileAnimator.h"
#include "game/shops/LCShop.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"
#include "support/BoardSceneFixture.h"
#include "support/CountingCloud.h"

namespace {

using engine::Key;
using game::GameStates;

// Gives each test a signed-in player, a running board scene and a cloud that records the saves
// written to it, so a test can count the online saves an item causes as well as look at the board.
class BoardItemsTest : public test::BoardSceneFixture {
 protected:
  void SetUp() override {
    test::signIn(*findings);
    startScene();
    cloud = std::make_shared<test::CountingCloud>();
    // The counting cloud is in place before a test presses anything, so the saves its items cause
    // are recorded there.
    game::FireBaseHelper::instance()->setDatabase(cloud);
    frames(2);
  }
  // Puts a board in place and shows the level it reaches, as a turn would.
  void boardWith(const std::array<int, 16>& cells) {
    // The cells are listed row by row while the grid is addressed as grid[x][y]: index y * 4 + x,
    // so index 5 is grid[1][1].
    setBoard(cells);
    // The level has to follow the cells, because the group delete is refused on a board of level
    // 2.
    engine().world().findObjectOfType<game::LevelManager>()->calcLevel(board().grid, 4);
  }
  void tapCell(int x, int y) {
    // Goes by the coordinates each selection item carries, not by the order of the buttons. A cell
    // without a matching button presses nothing and reports nothing, so the expectations after a
    // tap have to show that it worked.
    for (const auto& b : board().items().gridSelection->buttons) {
      auto* item = b->object().getComponent<game::GridSelectionItem>();
      if (item->x == x && item->y == y) b->press();
    }
  }
  engine::Vec3 cameraPosition() { return board().mainCamera->transform().position(); }
  static float distance(engine::Vec3 a, engine::Vec3 b) { return (a - b).magnitude(); }
  std::shared_ptr<test::CountingCloud> cloud;
};

// Follows one delete from the button to the first move afterwards: the view opens, the camera
// glides, an empty cell is refused, a tile is taken, and the slides come back. The order matters,
// as each part starts from the state the one before it left.
TEST_F(BoardItemsTest, DeleteBlockGlidesDownDeletesThePickedTileOnceAndGlidesBack) {
  boardWith({2, 0, 0, 0,  //
             0, 8, 0, 0,  //
             0, 0, 0, 0,  //
             0, 0, 0, 4});
  // The stock is compared with its value before the use, so the test does not depend on how many
  // items a new player has.
  const int before = board().userData.deleteBlockItemCount;
  board().items().deleteBlockButton->press();
  ASSERT_TRUE(board().items().isSelectionMode);
  EXPECT_EQ(board().items().itemMode, game::ItemMode::BlockDelete);
  EXPECT_TRUE(board().items().deleteBlockImage->activeSelf());
  EXPECT_FALSE(board().items().changeBlockImage->activeSelf());
  // The other two item buttons are blocked while this one is armed; its own stays usable because
  // pressing it again is a way out.
  EXPECT_FALSE(board().items().changeBlockButton->interactable);
  EXPECT_FALSE(board().items().deleteGroupButton->interactable);
  EXPECT_TRUE(board().items().deleteBlockButton->interactable);

  // Halfway through the glide the camera is between its two places, and a swipe does nothing.
  frames(14);
  const float toSelection = distance(cameraPosition(), board().items().selectionAngle.position);
  // The two checks together keep the camera more than one unit away from the selection place and
  // more than one unit nearer to it than at the start.
  EXPECT_GT(toSelection, 1.0f);
  EXPECT_LT(toSelection, distance(board().items().normalAngle.position, board().items().selectionAngle.position) - 1.0f);
  tapKey(Key::LeftArrow);
  // A slide that was accepted would have left waitingForInput, as the last key press of this test
  // does.
  EXPECT_EQ(board().gameState, GameStates::waitingForInput);
  EXPECT_EQ(board().grid[0][0], 2);
  frames(30);
  EXPECT_LT(distance(cameraPosition(), board().items().selectionAngle.position), 1e-3f);

  tapCell(2, 2);  // an empty cell cannot be picked
  EXPECT_TRUE(board().items().isSelectionMode);
  // Neither the refused tap nor opening the view may cost a save.
  EXPECT_TRUE(cloud->writes.empty());

  tapCell(1, 1);
  EXPECT_FALSE(board().items().isSelectionMode);
  EXPECT_EQ(board().grid[1][1], 0);
  EXPECT_EQ(board().userData.deleteBlockItemCount, before - 1);
  EXPECT_EQ(board().deleteBlockItemCountText->text, std::to_string(before - 1));
  ASSERT_EQ(cloud->writes.size(), 1u) << "one online save per use";
  EXPECT_EQ(cloud->last().deleteBlockItemCount, before - 1);
  // The saved board must already lack the tile. A save made before the delete would give the tile
  // back on the next load, with the item spent.
  EXPECT_EQ(cloud->last().GetGrid()[1][1], 0);
  EXPECT_EQ(board().gameState, GameStates::checkItemAnimation);
  EXPECT_FALSE(board().items().deleteBlockImage->activeSelf());
  EXPECT_TRUE(board().items().changeBlockButton->interactable);

  frames(1);
  EXPECT_EQ(board().gameState, GameStates::waitingForInput) << "the redraw returns to the state before";
  // Three tiles were placed and one was deleted.
  EXPECT_EQ(tileCount(), 2);
  // Time for the glide back, and a few frames more because the slide lock ends a little after it.
  frames(30 + 8);
  EXPECT_LT(distance(cameraPosition(), board().items().normalAngle.position), 1e-3f);
  EXPECT_FALSE(board().lockSlideInput()) << "slides come back shortly after the glide";
  tapKey(Key::LeftArrow);
  EXPECT_EQ(board().gameState, GameStates::checkAnimation);
}

// Covers presses that must change nothing: the last tile cannot be deleted, and an empty stock
// opens no view. Only the last-tile case has an item to use and a reason to explain, so only there
// is a popup expected.
TEST_F(BoardItemsTest, ItemButtonsThatCannotServeDoNotOpenTheSelectionView) {
  struct Case {
    const char* name;
    int banCount, changeCount;
    std::array<int, 16> cells;
    bool pressBan;
  } cases[] = {
      {"delete-block on the board's last tile", 3, 3, {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"delete-block without items", 0, 3, {8, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"swap without items", 3, 0, {8, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    // All cases share one scene, so the trace names the case that a failure belongs to.
    SCOPED_TRACE(c.name);
    board().userData.deleteBlockItemCount = c.banCount;
    board().userData.changeBlockItemCount = c.changeCount;
    boardWith(c.cells);
    (c.pressBan ? board().items().deleteBlockButton : board().items().changeBlockButton)->press();
    EXPECT_FALSE(board().items().isSelectionMode);
    game::Popup& popup = *game::Popup::instance;
    if (c.pressBan && c.banCount > 0) {
      // Ban with one dancer left says why it cannot act.
      ASSERT_EQ(popup.GetPopupCount(), 1);
      EXPECT_EQ(popup.top()->description, game::L("Item_Ban_LastDancer"));
      // The message is closed again, since the count below and the next case expect no popup.
      popup._nConfirm->press();
    }
    EXPECT_EQ(popup.GetPopupCount(), 0);
    // Longer than a whole glide, so a camera that had wrongly started to move would be seen away
    // from its normal place.
    frames(40);
    EXPECT_LT(distance(cameraPosition(), board().items().normalAngle.position), 1e-3f);
    EXPECT_FALSE(board().lockSlideInput());
  }
}

// Leaves the swap with one tile already picked, the state in which something could be left over:
// the pick has to be dropped, and the stock, the board and the saves stay as they were.
TEST_F(BoardItemsTest, PressingTheItemAgainLeavesTheViewWithoutUsingIt) {
  boardWith({2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const int before = board().userData.changeBlockItemCount;
  board().items().changeBlockButton->press();
  frames(40);
  tapCell(0, 0);
  board().items().changeBlockButton->press();
  EXPECT_FALSE(board().items().isSelectionMode);
  EXPECT_FALSE(board().items().gridSelection->selection1);
  frames(40);
  EXPECT_EQ(board().userData.changeBlockItemCount, before);
  EXPECT_EQ(board().grid[0][0], 2);
  EXPECT_TRUE(cloud->writes.empty());
  EXPECT_LT(distance(cameraPosition(), board().items().normalAngle.position), 1e-3f);
  EXPECT_FALSE(board().lockSlideInput());
}

// While an item is armed a hint says what to do and how to leave, in the player's language; it
// goes when the item is used or put down.
TEST_F(BoardItemsTest, AnArmedItemShowsItsHintUntilItIsUsedOrPutDown) {
  boardWith({2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // The hint must be off at the start, or its later appearance would prove nothing.
  ASSERT_FALSE(board().items().itemHint->activeSelf());
  board().items().deleteBlockButton->press();
  frames(40);
  ASSERT_TRUE(board().items().itemHint->activeInHierarchy());
  // The whole text is compared, as the two items need different words: deleting asks for one
  // block, swapping for two. Both name the ways out, which are the item's button and the back key.
  EXPECT_EQ(board().items().itemHintText->text, "지울 블록을 누르세요. 블록 삭제를 다시 누르거나 뒤로 가기를 누르면 나갑니다.");
  // This uses the item up to the end, so the hint goes because of the delete. The second half puts
  // the swap down unused and expects the same.
  tapCell(1, 0);
  frames(60);
  EXPECT_FALSE(board().items().isSelectionMode);
  EXPECT_FALSE(board().items().itemHint->activeSelf()) << "used: the hint goes";

  // Only the 2 is left on the board by now, and the swap can still be armed.
  board().items().changeBlockButton->press();
  frames(40);
  EXPECT_TRUE(board().items().itemHint->activeSelf());
  EXPECT_EQ(board().items().itemHintText->text, "바꿀 블록 두 개를 누르세요. 블록 교환을 다시 누르거나 뒤로 가기를 누르면 나갑니다.");
  board().items().changeBlockButton->press();
  EXPECT_FALSE(board().items().itemHint->activeSelf()) << "put down: the hint goes";
}

// The same key has two meanings, depending on the view. The first press may only close the
// selection view; the second, made from the normal view, opens the question.
TEST_F(BoardItemsTest, TheBackKeyPutsAnArmedItemDownBeforeAskingToLeave) {
  boardWith({2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  board().items().deleteBlockButton->press();
  frames(40);
  ASSERT_TRUE(board().items().isSelectionMode);
  auto back = [this] {
    // Press and release go into separate frames, so that the second call counts as a new press and
    // not as a key still held.
    input().queueKey(Key::Escape, true);
    frames(1);
    input().queueKey(Key::Escape, false);
    frames(1);
  };
  back();
  EXPECT_FALSE(board().items().isSelectionMode) << "the normal view is back";
  EXPECT_EQ(game::Popup::instance->GetPopupCount(), 0) << "no exit question over the selection view";
  frames(40);
  EXPECT_LT(distance(cameraPosition(), board().items().normalAngle.position), 1e-3f);
  back();
  EXPECT_EQ(game::Popup::instance->GetPopupCount(), 1) << "from the normal view the key asks to leave";
}

// Checks the swap in two stages: values, flags, stock and save change at once with the second
// pick, while the tile objects need some frames to slide across and settle.
TEST_F(BoardItemsTest, SwapUnpicksOnASecondTapThenCrossesTheTwoTiles) {
  boardWith({2, 0, 0, 0,  //
             0, 0, 0, 0,  //
             0, 0, 0, 0,  //
             0, 0, 0, 64});
  // Only one of the two cells gets the flag. Had the swap carried flags along with the values, it
  // would turn up at (0, 0), which the checks below rule out.
  board().bgrid[3][3] = true;  // merge flags are not the swap's business
  const int before = board().userData.changeBlockItemCount;
  board().items().changeBlockButton->press();
  frames(40);

  tapCell(0, 0);
  ASSERT_TRUE(board().items().gridSelection->selection1);
  EXPECT_EQ(board().items().gridSelection->selection1->image->color, board().items().gridSelection->selection1->selColor);
  tapCell(0, 0);
  EXPECT_FALSE(board().items().gridSelection->selection1) << "a second tap on the same cell takes the pick back";
  // Picked again after being taken back, so the next tap on another cell is the second pick and
  // starts the swap.
  tapCell(0, 0);
  tapCell(3, 3);

  EXPECT_EQ(board().grid[0][0], 64);
  EXPECT_EQ(board().grid[3][3], 2);
  EXPECT_TRUE(board().bgrid[3][3]);
  EXPECT_FALSE(board().bgrid[0][0]);
  EXPECT_TRUE(board().success);
  EXPECT_EQ(board().userData.changeBlockItemCount, before - 1);
  ASSERT_EQ(cloud->writes.size(), 1u);
  EXPECT_EQ(cloud->last().changeBlockItemCount, before - 1);
  EXPECT_FALSE(board().items().isSelectionMode);

  // The two tile objects cross, then each is put back on its own cell with the other's value.
  engine::Object* a = board().tileGrid[0][0].get();
  engine::Object* b = board().tileGrid[3][3].get();
  EXPECT_EQ(a->getComponent<game::LandTileAnimator>()->newPosition, board().gridToWorldPosition(3, 3));
  EXPECT_EQ(b->getComponent<game::LandTileAnimator>()->newPosition, board().gridToWorldPosition(0, 0));
  EXPECT_EQ(board().gameState, GameStates::checkItemAnimation);
  // Waits for the end of the slide but at most 30 frames, so a board that never settles fails the
  // next check instead of hanging the test.
  for (int i = 0; i < 30 && board().gameState == GameStates::checkItemAnimation; ++i) frames(1);
  EXPECT_EQ(board().gameState, GameStates::waitingForInput);
  EXPECT_EQ(a->transform().position(), board().gridToWorldPosition(0, 0));
  EXPECT_EQ(b->transform().position(), board().gridToWorldPosition(3, 3));
}

// Presses a second item while the swap still animates. Both items use checkItemAnimation, so this
// checks that the board finds its way back to waitingForInput and that the slide lock is lifted.
TEST_F(BoardItemsTest, AnItemPressedDuringTheSwapsSlideLeavesTheBoardPlayable) {
  boardWith({2, 4, 0, 0,  //
             0, 0, 0, 0,  //
             0, 0, 0, 0,  //
             0, 0, 8, 64});
  // The stock is set, so the group delete is not turned away for want of items.
  board().userData.deleteGroupItemCount = 3;
  board().items().changeBlockButton->press();
  frames(40);
  tapCell(0, 0);
  tapCell(3, 3);
  ASSERT_EQ(board().gameState, GameStates::checkItemAnimation);
  board().items().deleteGroupButton->press();  // within the swap's 0.1 s slide
  for (int i = 0; i < 30 && board().gameState != GameStates::waitingForInput; ++i) frames(1);
  ASSERT_EQ(board().gameState, GameStates::waitingForInput);
  // The board takes a move again.
  frames(60);  // the view glides back and the slide input is given back
  const auto before = board().grid;
  // The swap put the 64 at the left end of the top row, so a move to the right has room whether or
  // not the group delete removed the 4 beside it.
  tapKey(Key::RightArrow);
  frames(30);
  EXPECT_NE(board().grid, before) << "the board ignores moves after an item pressed during a slide";
}

// The group delete works at once, without a selection view. The table sets one successful use
// against three refusals, which must leave the board, the stock and the saves alone. A refusal may
// still redraw: at level 2 and with no item left the state passes through checkItemAnimation, but
// with nothing to clear it does not.
TEST_F(BoardItemsTest, GroupDeleteClearsTwosAndFoursFromLevelThreeOn) {
  struct Case {
    const char* name;
    int items;
    std::array<int, 16> cells;
    std::array<int, 16> after;
    int itemsAfter;
    int saves;
    bool redraws;
  } cases[] = {
      {"a 2, a 4 and an 8", 3, {2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 1, true},
      {"nothing to clear", 3, {8, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {8, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 0, false},
      {"level 2", 3, {2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 0, true},
      {"no item left", 0, {2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One cloud serves all cases, so the saves of the case before have to go first.
    cloud->writes.clear();
    board().userData.deleteGroupItemCount = c.items;
    boardWith(c.cells);
    board().items().deleteGroupButton->press();
    EXPECT_FALSE(board().items().isSelectionMode) << "no selection view";
    for (int y = 0; y < 4; ++y) {
      // `after` uses the layout of `cells`: index 2, the 8 of the first case, is x 2 and y 0.
      for (int x = 0; x < 4; ++x) EXPECT_EQ(board().grid[x][y], c.after[y * 4 + x]) << x << "," << y;
    }
    EXPECT_EQ(board().userData.deleteGroupItemCount, c.itemsAfter);
    if (c.saves > 0) {
      // Only a use is expected to refresh the shown count. The refused cases set the stock
      // directly, so the label is not compared there.
      EXPECT_EQ(board().deleteGroupItemCountText->text, std::to_string(c.itemsAfter));
    }
    EXPECT_EQ(cloud->writes.size(), static_cast<size_t>(c.saves));
    EXPECT_EQ(board().gameState, c.redraws ? GameStates::checkItemAnimation : GameStates::waitingForInput);
    // Enough for the redraw to finish, and it lets the next case start from waitingForInput.
    frames(2);
    EXPECT_EQ(board().gameState, GameStates::waitingForInput);
  }
}

// The shop takes over the camera for a while. Closing it must lead back to the selection view as
// it was, with the same rotation, the slides still locked and the item still armed.
TEST_F(BoardItemsTest, AShopOpenedOverTheSelectionViewGivesTheViewBackLocked) {
  boardWith({2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  board().items().deleteBlockButton->press();
  frames(40);
  // Read after the glide has ended, so it is the final rotation of the selection view.
  const engine::Quat looking = board().mainCamera->transform().rotation();
  board().shopButton->press();
  frames(2);
  board().GetShopComponent()->returnButton->press();
  frames(20);
  EXPECT_TRUE(board().items().isSelectionMode);
  EXPECT_EQ(board().mainCamera->transform().rotation(), looking);
  EXPECT_TRUE(board().lockSlideInput());
  tapKey(Key::LeftArrow);
  EXPECT_EQ(board().grid[1][0], 4) << "swipes stay locked while the view is open";
  // The tap shows that the view is not merely displayed but still takes a pick.
  tapCell(1, 0);
  EXPECT_EQ(board().grid[1][0], 0);
}

// Here the shop opens before the glide has ended, so two movements want the camera. The shop's
// view has to win while it is open, and closing it must lead to the end of the glide, not to the
// point where it was interrupted.
TEST_F(BoardItemsTest, APanelOpenedDuringTheGlideKeepsItsViewAndGivesBackTheSelectionView) {
  boardWith({2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  board().items().changeBlockButton->press();
  frames(5);  // the glide is under way
  board().shopButton->press();
  frames(1);
  // Taken one frame after the press; if the glide still ran, the rotation would differ 40 frames
  // later.
  const engine::Quat turnedAway = board().mainCamera->transform().rotation();
  frames(40);
  EXPECT_EQ(board().mainCamera->transform().rotation(), turnedAway) << "the glide does not turn the view back";
  board().GetShopComponent()->returnButton->press();
  frames(20);
  const engine::Vec3 r = board().items().selectionAngle.rotation;
  const engine::Quat looking = engine::Quat::euler(r.x, r.y, r.z);
  const engine::Quat now = board().mainCamera->transform().rotation();
  // The size of the dot product of two unit quaternions is 1 when they stand for the same
  // rotation. The absolute value is needed because q and -q turn the view alike.
  EXPECT_NEAR(std::abs(now.x * looking.x + now.y * looking.y + now.z * looking.z + now.w * looking.w), 1.0f, 1e-4f);
  EXPECT_LT(distance(cameraPosition(), board().items().selectionAngle.position), 1e-3f);
  EXPECT_TRUE(board().lockSlideInput());
  board().items().changeBlockButton->press();  // leaving the view
  frames(40);
  EXPECT_FALSE(board().lockSlideInput());
}

// Uses an item, stops the scene and starts it again. Both the reduced stock and the cleared board
// must return; if only one did, the player would lose an item for nothing or get it back for free.
TEST_F(BoardItemsTest, CountsAndTheBoardAfterAnItemSurviveARestart) {
  boardWith({2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  board().items().deleteGroupButton->press();
  frames(2);
  // Read after the use, so it is the reduced count that has to come back.
  const int left = board().userData.deleteGroupItemCount;
  stopScene();
  startScene();
  frames(2);
  EXPECT_EQ(board().userData.deleteGroupItemCount, left);
  EXPECT_EQ(board().deleteGroupItemCountText->text, std::to_string(left));
  // The 2 stays deleted, and the 8 that the item does not touch is still in its cell.
  EXPECT_EQ(board().grid[0][0], 0);
  EXPECT_EQ(board().grid[2][0], 8);
}

}  // namespace
