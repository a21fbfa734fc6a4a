// The board's side of the player record's stored copies: what of the board goes into the record
// before each save, and the save every 180 seconds.
#include "game/board/MetroGame.h"
#include "game/base/YieldInstructionCache.h"

namespace game {

void MetroGame::SaveDataOnDevice(const UserData& data) { RecordSlot::keepOnDevice(data); }

std::optional<MetroGame::UserData> MetroGame::LoadDataFromDevice() { return mRecordSlot.fromDevice(startWithInit); }

MetroGame::UserData MetroGame::LoadData() { return mRecordSlot.choose(startWithInit); }

void MetroGame::SaveData(bool bSaveOnline, std::function<void(bool)> resultCallback) {
  if (!hasUserData) return;
  userData.hasGrid = true;
  userData.gridScale = SIZE;
  userData.score = score;
  userData.move = move;
  userData.SetGrid(SIZE, grid, bgrid);
  mRecordSlot.save(userData, bSaveOnline, std::move(resultCallback), *this);
}

engine::Routine MetroGame::UpdateAutoSave() {
  for (;;) {
    co_await YieldInstructionCache::WaitForSeconds(180);
    SaveData(true, nullptr);
  }
}

}  // namespace game
