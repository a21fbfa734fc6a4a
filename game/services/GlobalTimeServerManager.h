// The game clock: the server's date at the last synchronisation plus the device time counted
// since. Time-based rules and save stamps read it; the player cannot move it by changing the
// device's clock. Synchronises when it starts and on every return from the background.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Routine.h"
#include "game/base/GenericSingleton.h"

namespace game {

class GlobalTimeServerManager : public GenericSingleton<GlobalTimeServerManager> {
 public:
  static constexpr const char* kTypeName = "GlobalTimeServerManager";
  static constexpr int kMaxAttempts = 5;
  static constexpr double kRequestSeconds = 5;

  // The current game time in milliseconds since 1970-01-01 UTC. Until the first synchronisation
  // (only boards opened without the start-up, as in tests and tools) the device's UTC clock
  // stands in.
  std::int64_t GetRealTime() const;
  bool isActive() const { return mIsActive; }

  // Told at the end of every synchronisation cycle, with its success.
  std::function<void(bool)> IsDone;

  void start() override;
  void onApplicationPause(bool paused) override;

  // A "date" answer as milliseconds since 1970 UTC: ISO 8601 date and time, a zone designator
  // honoured (Z, +HH:MM, +HHMM, +HH); without one the text is the device's local time.
  static std::optional<std::int64_t> parseDate(std::string_view text);

  // Tests: the device clock that stands in before the first synchronisation.
  void setOffsetMilliseconds(std::int64_t offset) { mOffset = offset; }

  // Replaces the device's clock (milliseconds since 1970) under the offset; empty restores it.
  // Tests drive time-based rules with it.
  void setDeviceClock(std::function<std::int64_t()> clock) { mDeviceClock = std::move(clock); }

 private:
  engine::Routine synchronize();
  engine::Routine countElapsed();

  bool mIsActive = false;
  bool mSynced = false;
  std::int64_t baseDateTime = 0;
  // Seconds of device time since the last synchronisation, as a double: a float loses whole
  // minutes an hour once a day has gone by.
  double elapsedSeconds = 0;
  std::int64_t mOffset = 0;
  int mCounterGeneration = 0;
  std::function<std::int64_t()> mDeviceClock;
};

}  // namespace game
