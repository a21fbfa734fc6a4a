// The board items: delete one block and swap two through the selection view, delete every 2 and 4
// at once, and the camera glide between the normal view and the selection view.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/board/GridSelection.h"
#include "game/board/LandTileAnimator.h"
#include "game/board/LevelManager.h"
#include "game/board/MetroGame.h"
#include "game/base/NumberFormat.h"
#include "game/shops/LCShop.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"

namespace game {
namespace {

engine::Quat eulerOf(engine::Vec3 degrees) { return engine::Quat::euler(degrees.x, degrees.y, degrees.z); }

// Normalised linear interpolation along the shorter way round.
engine::Quat nlerp(engine::Quat a, engine::Quat b, float t) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  const float s = dot < 0 ? -1.0f : 1.0f;
  engine::Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                 a.w + (s * b.w - a.w) * t};
  const float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return m > 1e-6f ? engine::Quat{q.x / m, q.y / m, q.z / m, q.w / m} : b;
}

void setInteractable(const engine::Ref<engine::Button>& button, bool value) {
  if (button) button->interactable = value;
}

}  // namespace

void MetroGame::OnClickDeleteBlock() {
  playButtonTouch();
  if (userData.deleteBlockItemCount <= 0) return;
  if (isSelectionMode) {
    ReturnToNormalView();
    return;
  }
  // The last tile on the board cannot be deleted: the player is told why nothing happens.
  if (getCurrentTiles() <= 1) {
    if (Popup* popup = Popup::instance.get()) {
      popup->ShowNotice(L("Popup_Notice_Title"), L("Item_Ban_LastDancer"),
                        [](int handle, const std::vector<std::any>&) {
                          if (Popup::instance) Popup::instance->HideNotice(handle);
                        },
                        nullptr);
    }
    return;
  }
  enterSelectionView(ItemMode::BlockDelete, deleteBlockButton.get());
}

void MetroGame::OnClickChange() {
  playButtonTouch();
  if (userData.changeBlockItemCount <= 0) return;
  if (isSelectionMode) {
    ReturnToNormalView();
    return;
  }
  enterSelectionView(ItemMode::BlockChange, changeBlockButton.get());
}

void MetroGame::enterSelectionView(ItemMode mode, engine::Button* pressed) {
  isSelectionMode = true;
  itemMode = mode;
  if (gridSelection) gridSelection->SetSelctionMode();
  UpdateItemSlotHighlight();
  stopRoutine("MoveCameraAngle");
  startRoutine("MoveCameraAngle", MoveCameraAngle(selectionAngle));
  for (const auto* b : {&deleteBlockButton, &changeBlockButton, &deleteGroupButton}) {
    setInteractable(*b, b->get() == pressed);
  }
  if (itemHintText) itemHintText->text = L(mode == ItemMode::BlockChange ? "Item_Hint_Change" : "Item_Hint_Ban");
  if (itemHint) itemHint->setActive(true);
}

void MetroGame::OnClickDeleteGroup() {
  playButtonTouch();
  const int level = levelManager() ? levelManager()->level : 0;
  if (userData.deleteGroupItemCount >= 1 && level > 2) {
    std::vector<std::pair<int, int>> small;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        if (grid[x][y] == 2 || grid[x][y] == 4) small.emplace_back(x, y);
      }
    }
    if (small.empty()) return;  // nothing to clear: the item is kept
    for (auto [x, y] : small) {
      grid[x][y] = 0;
      bgrid[x][y] = false;
    }
    userData.deleteGroupItemCount -= 1;
    SaveData(true, nullptr);
    UpdateItemCountText();
  }
  startItemAnimation();
}

void MetroGame::DeleteBlock() {
  GridSelectionItem* a = gridSelection ? gridSelection->selection1.get() : nullptr;
  if (!a) return;
  grid[a->x][a->y] = 0;
  bgrid[a->x][a->y] = false;
  userData.deleteBlockItemCount -= 1;
  SaveData(true, nullptr);
  UpdateItemCountText();
  startItemAnimation();
  ReturnToNormalView();
}

void MetroGame::ChangeBlock() {
  GridSelectionItem* a = gridSelection ? gridSelection->selection1.get() : nullptr;
  GridSelectionItem* b = gridSelection ? gridSelection->selection2.get() : nullptr;
  if (!a || !b) return;
  std::swap(grid[a->x][a->y], grid[b->x][b->y]);
  const engine::Vec3 from = gridToWorldPosition(a->x, a->y);
  const engine::Vec3 to = gridToWorldPosition(b->x, b->y);
  if (engine::Object* tile = tileGrid[a->x][a->y].get()) {
    if (auto* animator = tile->getComponent<LandTileAnimator>()) animator->setPosition(from, to);
  }
  if (engine::Object* tile = tileGrid[b->x][b->y].get()) {
    if (auto* animator = tile->getComponent<LandTileAnimator>()) animator->setPosition(to, from);
  }
  animateTiles();
  success = true;
  startItemAnimation();
  userData.changeBlockItemCount -= 1;
  SaveData(true, nullptr);
  ReturnToNormalView();
  UpdateItemCountText();
}

void MetroGame::startItemAnimation() {
  // A second item during the first one's slide keeps the state the first will return to: the
  // slide itself is never a state to come back to (every frame would return to it for good).
  if (gameState != GameStates::checkItemAnimation) preGameState = gameState;
  gameState = GameStates::checkItemAnimation;
}

void MetroGame::ReturnToNormalView() {
  isSelectionMode = false;
  stopRoutine("MoveCameraAngle");
  startRoutine("MoveCameraAngle", MoveCameraAngle(normalAngle));
  for (const auto* b : {&deleteBlockButton, &changeBlockButton, &deleteGroupButton}) setInteractable(*b, true);
  if (gridSelection) gridSelection->ClearSelection();
  UpdateItemSlotHighlight();
  if (itemHint) itemHint->setActive(false);
}

void MetroGame::UpdateItemCountText() {
  if (deleteBlockItemCountText) deleteBlockItemCountText->text = std::to_string(userData.deleteBlockItemCount);
  if (deleteGroupItemCountText) deleteGroupItemCountText->text = std::to_string(userData.deleteGroupItemCount);
  if (changeBlockItemCountText) changeBlockItemCountText->text = std::to_string(userData.changeBlockItemCount);
  if (dancePointText) dancePointText->text = formatThousands(userData.dancePoint);
}

void MetroGame::UpdateItemSlotHighlight() {
  const auto show = [this](const engine::Ref<engine::Object>& image, ItemMode mode) {
    if (image) image->setActive(isSelectionMode && itemMode == mode);
  };
  show(deleteBlockImage, ItemMode::BlockDelete);
  show(changeBlockImage, ItemMode::BlockChange);
  show(deleteGroupImage, ItemMode::GroupDelete);
}

engine::Routine MetroGame::MoveCameraAngle(CameraAngle angle) {
  if (isSelectionMode) lockSlideInput(true);
  if (!mainCamera) co_return;
  constexpr float kDuration = 0.5f;
  float t = 0;
  engine::Transform& camera = mainCamera->transform();
  const engine::Vec3 fromPosition = camera.position();
  const engine::Quat fromRotation = camera.rotation();
  const engine::Quat toRotation = eulerOf(angle.rotation);
  while (t < kDuration) {
    if (!mainCamera) co_return;
    camera.setPosition(engine::Vec3::lerp(fromPosition, angle.position, t / kDuration));
    camera.setRotation(nlerp(fromRotation, toRotation, t / kDuration));
    t += engine::Engine::current().time().deltaTime();
    co_await engine::nextFrame();
  }
  if (!mainCamera) co_return;
  camera.setPosition(angle.position);
  camera.setRotation(toRotation);
  if (!isSelectionMode) lockSlideInput(false);
}

}  // namespace game
