// The game clock. Time-based rules and save stamps read it; it counts on while the application is
// in the background.
#pragma once

#include <cstdint>
#include <functional>

#include "game/services/GenericSingleton.h"

namespace game {

class GlobalTimeServerManager : public GenericSingleton<GlobalTimeServerManager> {
 public:
  static constexpr const char* kTypeName = "GlobalTimeServerManager";

  // The current game time in milliseconds since 1970-01-01 UTC.
  std::int64_t GetRealTime() const;

  // Told when a synchronisation with the time server has ended, with its success.
  std::function<void(bool)> IsDone;

  // Until the time server is reached the clock is the device's own UTC clock plus this offset.
  void setOffsetMilliseconds(std::int64_t offset) { mOffset = offset; }

  // Replaces the device's clock (milliseconds since 1970) under the offset; empty restores it.
  // Tests drive time-based rules with it.
  void setDeviceClock(std::function<std::int64_t()> clock) { mDeviceClock = std::move(clock); }

 private:
  std::int64_t mOffset = 0;
  std::function<std::int64_t()> mDeviceClock;
};

}  // namespace game
