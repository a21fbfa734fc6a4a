#include "game/board/RecordSlot.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/base/RecordDate.h"
#include "game/progression/ConceptDataManager.h"
#include "game/progression/RecordChoice.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/GlobalTimeServerManager.h"

namespace game {
namespace {

engine::Preferences& prefs() { return engine::Engine::current().preferences(); }

int remixCatalogueSize() {
  if (ConceptDataManager::instance) return static_cast<int>(ConceptDataManager::instance->remixConcept.size());
  return std::numeric_limits<int>::max();
}

std::string now() { return RecordDate::fromUnixMilliseconds(GlobalTimeServerManager::instance()->GetRealTime()).format(); }

}  // namespace

void RecordSlot::keepOnDevice(const UserData& record) {
  prefs().setString(kUserDataKey, record.toJson());
  prefs().save();  // written behind: the frame does not wait for the disk
}

std::optional<UserData> RecordSlot::readDeviceCopy(bool ignoreDevice) {
  if (ignoreDevice || !prefs().hasKey(kUserDataKey)) return std::nullopt;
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
  const std::string key = kDamagedUserDataPrefix + now();
  prefs().setString(key, text);
  prefs().setString(kDamagedUserDataLastKey, key);
  prefs().save();
  engine::logError("the player record stored on this device is damaged (" + record.message() + "); kept under \"" + key +
                   "\"");
  return std::nullopt;
}

std::optional<UserData> RecordSlot::fromDevice(bool ignoreDevice) {
  auto record = readDeviceCopy(ignoreDevice);
  const int size = remixCatalogueSize();
  if (record && static_cast<int>(record->myRemixes.size()) > size) record->myRemixes = ExpendBoolArray(record->myRemixes, size);
  return record;
}

UserData RecordSlot::choose(bool ignoreDevice) {
  // The device copy is judged on its checksum as stored; the cut to the catalogue comes after.
  return chooseRecord(readDeviceCopy(ignoreDevice), startup->playData, remixCatalogueSize());
}

void RecordSlot::save(UserData& record, bool online, std::function<void(bool)> done, engine::Behaviour& runner) {
  record.lastSaveDatetime = now();
  record.makeChecksum();
  keepOnDevice(record);
  if (onDeviceSave) onDeviceSave(record);

  // A completion may end the application, so it hears of success only once the device copy is on
  // the disk.
  auto deviceDurable = [] {
    engine::Status status = prefs().flush();
    if (!status) engine::logError("saving the player record on this device failed: " + status.message());
    return status.isOk();
  };
  if (online && startup->cloudWritesAllowed()) {
    // The live record goes up, not the copy the start-up loaded: that one may be stale.
    std::function<void(bool)> cloudDone;
    if (done) {
      cloudDone = [done, deviceDurable](bool cloudOk) { done(deviceDurable() && cloudOk); };
    }
    runner.startRoutine(FireBaseHelper::instance()->setPlayData(startup->userCode, record, std::move(cloudDone)));
  } else if (done) {
    done(deviceDurable());
  }
}

}  // namespace game
