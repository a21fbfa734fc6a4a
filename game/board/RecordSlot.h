// The player record's two stored copies: on the device after every turn, in the cloud every
// 180 seconds and whenever something the player must not lose changes. The slot reads both at
// the start, chooses the one to play on, and writes the live record back.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Behaviour.h"
#include "game/progression/UserData.h"
#include "game/services/StartupFindings.h"

namespace game {

class RecordSlot {
 public:
  // What the start-up found: the player's user code and the cloud copy of the record.
  std::shared_ptr<const StartupFindings> startup = std::make_shared<StartupFindings>();

  // Called after every device save has been handed over: each turn's, a new game's and every
  // online save's (the headless --play mode reports the turn from it).
  std::function<void(const UserData&)> onDeviceSave;

  // Preference keys of the device copy and of damaged copies kept aside.
  static constexpr const char* kUserDataKey = "UserData";
  static constexpr const char* kDamagedUserDataPrefix = "UserData.damaged-";
  // The key of the damaged copy kept aside most recently.
  static constexpr const char* kDamagedUserDataLastKey = "UserData.lastDamaged";

  // Hands `record` to the device's preferences; the frame does not wait for the disk.
  static void keepOnDevice(const UserData& record);
  // The device copy, cut to the remix catalogue; none when missing, ignored or damaged.
  std::optional<UserData> fromDevice(bool ignoreDevice);
  // The record to play on, of the device copy and the cloud copy the start-up found.
  UserData choose(bool ignoreDevice);
  // Stamps `record` with the time and its checksum and keeps it on the device; with `online`,
  // and when the cloud may be written, in the cloud too, on a routine of `runner`. `done` hears
  // whether every copy asked for is durable.
  void save(UserData& record, bool online, std::function<void(bool)> done, engine::Behaviour& runner);

 private:
  // The device copy as stored, before any cut; absent when missing, ignored or damaged.
  std::optional<UserData> readDeviceCopy(bool ignoreDevice);
};

}  // namespace game
