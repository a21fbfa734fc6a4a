// The board controller's side of the interface shell: turning the view away from the stage while
// a full-screen panel covers the board, the top bar's counters, and the time-sync notice.
#include <cmath>

#include "game/board/MetroGame.h"
#include "game/base/NumberFormat.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"
#include "game/base/TextFormat.h"

namespace game {
namespace {

// The start rotation with 180 degrees added to its Euler angle about x (Euler angles applied z,
// then x, then y, with the x angle in -90..90): q * Rz(-z) * Rx(180) * Rz(z).
engine::Quat turnedAway(engine::Quat q) {
  const float zRadians = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  const float zDegrees = zRadians * 180.0f / 3.14159265358979f;
  const engine::Vec3 xAxis{1, 0, 0};
  return q * engine::Quat::axisAngle({0, 0, 1}, -zDegrees) * engine::Quat::axisAngle(xAxis, 180) *
         engine::Quat::axisAngle({0, 0, 1}, zDegrees);
}

}  // namespace

void MetroGame::HideStage() {
  isPause = true;
  lockSlideInput(true);
  // A glide under way ends where it was going at once, so it does not turn the view back to the
  // board behind the panel.
  if (isRoutineRunning("MoveCameraAngle") && mainCamera) {
    stopRoutine("MoveCameraAngle");
    const CameraAngle& target = mItems.isSelectionMode ? mItems.selectionAngle : mItems.normalAngle;
    mainCamera->transform().setPosition(target.position);
    mainCamera->transform().setRotation(engine::Quat::euler(target.rotation.x, target.rotation.y, target.rotation.z));
  }
  if (mainCamera) {
    mRotationBeforeHide = mainCamera->transform().rotation();
    mainCamera->transform().setRotation(turnedAway(_originalCameraAngle));
  }
}

void MetroGame::ShowStage() {
  isPause = false;
  // A panel opened over the selection view gives the view back as it was: looking down on the
  // board, with the slides still locked until the view is left.
  if (mItems.isSelectionMode) {
    if (mainCamera) mainCamera->transform().setRotation(mRotationBeforeHide);
    return;
  }
  lockSlideInput(false);
  if (mainCamera) mainCamera->transform().setRotation(_originalCameraAngle);
}

void MetroGame::UpdateCoins() {
  if (dancePointText) dancePointText->text = formatThousands(userData.dancePoint);
  if (celebPointText) celebPointText->text = formatThousands(userData.celebrity);
  if (dayText) dayText->text = formatText(L("Club_Day"), {static_cast<long long>(userData.day)});
}

void MetroGame::OnTimeSyncDone(bool success) {
  Popup* popup = Popup::instance.get();
  if (!popup) return;
  // Close the popup the resume showed, by its handle: a notice opened over it meanwhile (a coupon
  // result) must not strand it over the board.
  if (resumeWaitingHandle != -1) {
    popup->HideWaitingPopup(resumeWaitingHandle);
    resumeWaitingHandle = -1;
  }
  if (success) return;
  popup->ShowNotice(L("Popup_Internet_Connection_Fail_Title"), L("Popup_Internet_Connection_Fail_Description"),
                    [this](int, const std::vector<std::any>&) { QuitGame(); }, nullptr);
}

bool MetroGame::handlePopupBackKey() {
  Popup* popup = Popup::instance.get();
  if (!popup || popup->GetPopupCount() == 0) return false;
  popup->CancelCurrentShowingPopup();
  return true;
}

}  // namespace game
