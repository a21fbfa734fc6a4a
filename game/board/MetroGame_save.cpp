// The player record's two stored copies: on the device after every turn, in the cloud every
// 180 seconds and whenever something the player must not lose changes.
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/board/MetroGame.h"
#include "game/progression/ConceptDataManager.h"
#include "game/progression/RecordChoice.h"
#include "game/base/RecordDate.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/base/YieldInstructionCache.h"

namespace game {
namespace {
engine::Preferences& prefs() { return engine::Engine::current().preferences(); }
}  // namespace

void MetroGame::SaveDataOnDevice(const UserData& data) {
  prefs().setString(kUserDataKey, data.toJson());
  prefs().save();  // written behind: the frame does not wait for the disk
}

int MetroGame::remixCatalogueSize() const {
  if (ConceptDataManager::instance) return static_cast<int>(ConceptDataManager::instance->remixConcept.size());
  return std::numeric_limits<int>::max();
}

std::optional<MetroGame::UserData> MetroGame::readDeviceCopy() {
  if (startWithInit || !prefs().hasKey(kUserDataKey)) return std::nullopt;
  const std::string text = prefs().getString(kUserDataKey);
  auto record = UserData::fromJson(text);
  if (record) return std::move(record).value();
  // A damaged copy is never thrown away: it is kept aside for support and counts as absent, so
  // the other copy carries the player on. It stays in place until the first turn overwrites it,
  // so a start that finds the copy it kept aside last time keeps no second one.
  const std::string last = prefs().getString(kDamagedUserDataLastKey);
  if (!last.empty() && prefs().hasKey(last) && prefs().getString(last) == text) {
    engine::logError("the player record stored on this device is damaged (" + record.message() + "); already kept under \"" +
                     last + "\"");
    return std::nullopt;
  }
  const std::string key = kDamagedUserDataPrefix + RecordDate::fromUnixMilliseconds(GlobalTimeServerManager::instance()->GetRealTime()).format();
  prefs().setString(key, text);
  prefs().setString(kDamagedUserDataLastKey, key);
  prefs().save();
  engine::logError("the player record stored on this device is damaged (" + record.message() + "); kept under \"" + key +
                   "\"");
  return std::nullopt;
}

std::optional<MetroGame::UserData> MetroGame::LoadDataFromDevice() {
  auto record = readDeviceCopy();
  const int size = remixCatalogueSize();
  if (record && static_cast<int>(record->myRemixes.size()) > size) record->myRemixes = ExpendBoolArray(record->myRemixes, size);
  return record;
}

MetroGame::UserData MetroGame::LoadData() {
  // The device copy is judged on its checksum as stored; the cut to the catalogue comes after.
  return chooseRecord(readDeviceCopy(), startup->playData, remixCatalogueSize());
}

void MetroGame::SaveData(bool bSaveOnline, std::function<void(bool)> resultCallback) {
  if (!hasUserData) return;
  userData.hasGrid = true;
  userData.gridScale = SIZE;
  userData.score = score;
  userData.move = move;
  userData.SetGrid(SIZE, grid, bgrid);
  userData.lastSaveDatetime = RecordDate::fromUnixMilliseconds(GlobalTimeServerManager::instance()->GetRealTime()).format();
  userData.makeChecksum();
  SaveDataOnDevice(userData);
  if (onDeviceSave) onDeviceSave(userData);

  // A completion may end the application, so it hears of success only once the device copy is on
  // the disk.
  auto deviceDurable = [] {
    engine::Status status = prefs().flush();
    if (!status) engine::logError("saving the player record on this device failed: " + status.message());
    return status.isOk();
  };
  if (bSaveOnline && startup->cloudWritesAllowed()) {
    // The live record goes up, not the copy the start-up loaded: that one may be stale.
    std::function<void(bool)> done;
    if (resultCallback) {
      done = [resultCallback, deviceDurable](bool cloudOk) { resultCallback(deviceDurable() && cloudOk); };
    }
    startRoutine(FireBaseHelper::instance()->setPlayData(startup->userCode, userData, std::move(done)));
  } else if (resultCallback) {
    resultCallback(deviceDurable());
  }
}

engine::Routine MetroGame::UpdateAutoSave() {
  for (;;) {
    co_await YieldInstructionCache::WaitForSeconds(180);
    SaveData(true, nullptr);
  }
}

}  // namespace game
