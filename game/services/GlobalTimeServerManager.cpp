#include "game/services/GlobalTimeServerManager.h"

#include <chrono>

namespace game {

std::int64_t GlobalTimeServerManager::GetRealTime() const {
  if (mDeviceClock) return mDeviceClock() + mOffset;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + mOffset;
}

}  // namespace game
