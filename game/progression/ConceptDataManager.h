// The catalogue of unlockable content: dances, stages and remixes with their dance-point prices.
// The position in a list is the content index used everywhere (record flags, choices, texts).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/base/SceneInstance.h"

namespace game {

struct DanceConcept {
  int id = 0;
  std::string name;
  std::string description;
  int unlockPoint = 0;
  std::string image;
  std::string descriptionKo;
};

struct StageConcept {
  int id = 0;
  std::string name;
  std::string description;
  int unlockPoint = 0;
  std::string image;
  engine::Ref<engine::Object> gameObject;
  std::string descriptionKo;  // the catalogue's Korean text ("ko"), empty when it has none
};

struct RemixConcept {
  int id = 0;
  std::string name;
  std::string description;
  int unlockPoint = 0;
  std::string image;
  std::string descriptionKo;
  // Beats a minute: the dancers dance to it. Our dance clips are made at 120.
  float bpm = 120;
};

class ConceptDataManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ConceptDataManager> instance;

  std::vector<DanceConcept> danceConcept;
  std::vector<StageConcept> stageConcept;
  std::vector<RemixConcept> remixConcept;
  std::string _danceIcon, _stageIcon, _remixIcon;
  std::string _itemSwitchIcon, _itemBanIcon, _itemRefreshIcon;

  void awake() override { claimSceneInstance(instance, this); }
};

}  // namespace game
