/*
 * Finds the scene's controller and managers on first use and keeps each in a Ref, so later calls
 * skip the world search.
 */
#include "game/board/ManagerBase.h"

#include "engine/core/World.h"
#include "game/audio/SoundManager.h"
#include "game/board/LevelManager.h"
#include "game/board/MetroGame.h"
#include "game/board/ScoreManager.h"

namespace game {
namespace {
template <class T>
T* cached(engine::Ref<T>& ref, const engine::Behaviour& self) {
  if (T* t = ref.get()) return t;
  T* found = self.object().world().findObjectOfType<T>();
  // A failed search stores null, so the next call looks again and can find a manager created
  // later.
  ref = found;
  return found;
}
}  // namespace

MetroGame* ManagerBase::gameManager() { return cached(_gameManager, *this); }
LevelManager* ManagerBase::levelManager() { return cached(_levelManager, *this); }
SoundManager* ManagerBase::soundManager() { return cached(_soundManager, *this); }
ScoreManager* ManagerBase::scoreManager() { return cached(_scoreManager, *this); }

}  // namespace game
