// The board's side of the board items: the level, the swap of two tile objects, the slide after an
// item, the item counters, and the camera glide between the normal view and the selection view.
#include <cmath>

#include "engine/core/Engine.h"
#include "game/board/LandTileAnimator.h"
#include "game/board/LevelManager.h"
#include "game/board/MetroGame.h"
#include "game/base/NumberFormat.h"

namespace game {
namespace {

// Spends the player's board items by editing grid and bgrid directly and then handing the board to
// the checkItemAnimation state. The delete and change buttons only enter the selection view;
// DeleteBlock and ChangeBlock later act on the cells gridSelection holds, take one item off the
// count, save and go back to the normal view. Deleting a group needs no selection and happens
// inside its click handler. Both camera glides share the routine name MoveCameraAngle and read
// isSelectionMode, so the flag is set and the old glide stopped before a new one starts.
engine::Quat eulerOf(engine::Vec3 degrees) { return engine::Quat::euler(degrees.x, degrees.y, degrees.z); }

// Normalised linear interpolation along the shorter way round.
engine::Quat nlerp(engine::Quat a, engine::Quat b, float t) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation, so a negative dot means b is written on
  // the far side and its sign is turned. With b = -a, s is -1 and the blend stays at a for every t
  // instead of passing through zero.
  const float s = dot < 0 ? -1.0f : 1.0f;
  engine::Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                 a.w + (s * b.w - a.w) * t};
  const float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A blend of almost no length cannot be divided by its length, so the target rotation is
  // returned as it is.
  return m > 1e-6f ? engine::Quat{q.x / m, q.y / m, q.z / m, q.w / m} : b;
}

}  // namespace

int MetroGame::level() { return levelManager() ? levelManager()->level : 0; }

void MetroGame::glideCamera(CameraAngle angle) {
  stopRoutine("MoveCameraAngle");
  startRoutine("MoveCameraAngle", MoveCameraAngle(angle));
}

void MetroGame::swapTileObjects(int ax, int ay, int bx, int by) {
  const engine::Vec3 from = gridToWorldPosition(ax, ay);
  const engine::Vec3 to = gridToWorldPosition(bx, by);
  if (engine::Object* tile = tileGrid[ax][ay].get()) {
    if (auto* animator = tile->getComponent<LandTileAnimator>()) animator->setPosition(from, to);
  }
  if (engine::Object* tile = tileGrid[bx][by].get()) {
    if (auto* animator = tile->getComponent<LandTileAnimator>()) animator->setPosition(to, from);
  }
  animateTiles();
  success = true;
}

void MetroGame::startItemAnimation() {
  // A second item during the first one's slide keeps the state the first will return to: the
  // slide itself is never a state to come back to (every frame would return to it for good).
  if (gameState != GameStates::checkItemAnimation) preGameState = gameState;
  gameState = GameStates::checkItemAnimation;
}

void MetroGame::UpdateItemCountText() {
  if (deleteBlockItemCountText) deleteBlockItemCountText->text = std::to_string(userData.deleteBlockItemCount);
  if (deleteGroupItemCountText) deleteGroupItemCountText->text = std::to_string(userData.deleteGroupItemCount);
  if (changeBlockItemCountText) changeBlockItemCountText->text = std::to_string(userData.changeBlockItemCount);
  if (dancePointText) dancePointText->text = formatThousands(userData.dancePoint);
}

engine::Routine MetroGame::MoveCameraAngle(CameraAngle angle) {
  if (mItems.isSelectionMode) lockSlideInput(true);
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
  if (!mItems.isSelectionMode) lockSlideInput(false);
}

}  // namespace game
