// The base of the board behaviours: cached access to the scene's controller and its score, level
// and sound managers. A cached reference is found again when its object has gone.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

class MetroGame;
class LevelManager;
class SoundManager;
class ScoreManager;

class ManagerBase : public engine::Behaviour {
 public:
  MetroGame* gameManager();
  LevelManager* levelManager();
  SoundManager* soundManager();
  ScoreManager* scoreManager();

 protected:
  engine::Ref<MetroGame> _gameManager;
  engine::Ref<LevelManager> _levelManager;
  engine::Ref<SoundManager> _soundManager;
  engine::Ref<ScoreManager> _scoreManager;
};

}  // namespace game
