// The question "leave the game?", asked by the back key on the bare board and by the settings
// panel's exit button. Confirming saves with the cloud copy behind the waiting popup and ends the
// application when the save succeeds. When it fails the device copy is already written, so the
// player may still quit, or stay and play on.
#pragma once

namespace game {

// Opens the question; returns its handle (-1 without a popup manager). With `freezeBoard` the
// board controller's isExit holds the turn loop until the player stays or leaves.
int askToLeaveGame(bool freezeBoard);

}  // namespace game
