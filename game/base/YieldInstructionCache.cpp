#include "game/base/YieldInstructionCache.h"

#include <unordered_map>

namespace game {

const engine::WaitForEndOfFrame YieldInstructionCache::WaitForEndOfFrame{};
const engine::WaitForFixedUpdate YieldInstructionCache::WaitForFixedUpdate{};

const engine::WaitForSeconds& YieldInstructionCache::WaitForSeconds(float seconds) {
  // Node-based map: the references handed out stay valid as entries are added.
  static std::unordered_map<float, engine::WaitForSeconds, FloatComparer, FloatComparer> _timeInterval;
  auto [it, added] = _timeInterval.try_emplace(seconds, engine::WaitForSeconds{seconds});
  return it->second;
}

}  // namespace game
