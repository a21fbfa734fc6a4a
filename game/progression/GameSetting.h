// The board scene's shared presentation settings: tile colours and scales by power, the dance
// sets' animation controllers, the remix music and the three effect clips.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/base/SceneInstance.h"

namespace game {

class GameSetting : public engine::Behaviour {
 public:
  static inline engine::Ref<GameSetting> instance;

  std::vector<engine::Color> colors;
  std::vector<float> scales;
  std::vector<std::string> danceSets;
  std::vector<engine::AudioClipPtr> remixes;
  engine::AudioClipPtr moveTile;
  engine::AudioClipPtr levelUP;
  engine::AudioClipPtr buttonTouch;

  void awake() override { claimSceneInstance(instance, this); }
};

}  // namespace game
