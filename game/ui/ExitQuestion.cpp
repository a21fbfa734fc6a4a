/*
 * Runs the exit dialogue as a chain of popup callbacks: question, waiting popup, save, then
 * quitting or a second question. Nothing blocks; askToLeaveGame returns while the question is
 * still open. The callbacks carry only the freezeBoard flag and look up the popup and the board
 * again when they run, since either may be gone by then.
 */
#include "game/ui/ExitQuestion.h"

#include "engine/core/Engine.h"
#include "game/progression/BoardLink.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"

namespace game {
namespace {

void quitGame() {
  if (BoardLink* game = BoardLink::current()) {
    game->QuitGame();
  } else if (engine::Engine* engine = engine::Engine::currentOrNull()) {
    engine->platform().quit();
  }
}

void setExit(bool freezeBoard, bool value) {
  if (!freezeBoard) return;
  if (BoardLink* game = BoardLink::current()) game->setExitAsked(value);
}

// The online save failed: quit anyway (the device copy is written) or stay.
void offerQuitAfterFailedSave(bool freezeBoard) {
  Popup* popup = Popup::instance.get();
  if (!popup) return;
  popup->ShowNotice(
      L("Popup_Internet_Connection_Fail_Title"), L("Popup_ExitGame_SaveFail_Description"), std::string(),
      [](int, const std::vector<std::any>&) { quitGame(); },
      [freezeBoard](int handle, const std::vector<std::any>&) {
        if (Popup* p = Popup::instance.get()) p->HideNotice(handle);
        setExit(freezeBoard, false);
      },
      L("Popup_ExitGame_Btn_QuitAnyway"), L("Popup_ExitGame_Btn_Stay"));
}

}  // namespace

int askToLeaveGame(bool freezeBoard) {
  Popup* popup = Popup::instance.get();
  if (!popup) return -1;
  const int handle = popup->ShowNotice(
      L("Popup_ExitGame_Tiitle"), L("Popup_ExitGame_Description"),
      [freezeBoard](int handle, const std::vector<std::any>&) {
        Popup* p = Popup::instance.get();
        if (!p) return;
        p->HideNotice(handle);
        p->ShowWaitingPopup();
        // Without a board there is nothing to save, so the game quits at once.
        BoardLink* game = BoardLink::current();
        if (!game) {
          quitGame();
          return;
        }
        game->SaveData(true, [freezeBoard](bool saved) {
          if (saved) {
            quitGame();
            return;
          }
          if (Popup* q = Popup::instance.get()) q->HideWaitingPopup();
          offerQuitAfterFailedSave(freezeBoard);
        });
      },
      [freezeBoard](int handle, const std::vector<std::any>&) {
        if (Popup* p = Popup::instance.get()) p->HideNotice(handle);
        setExit(freezeBoard, false);
      });
  // Set once the question is open and cleared on both ways of staying, here and after a failed
  // save. It stays set while the save runs, so the turn loop remains held until the outcome is
  // known.
  setExit(freezeBoard, true);
  return handle;
}

}  // namespace game
