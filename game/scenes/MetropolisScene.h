// The board scene "metropolis": its objects, their references and their content.
#pragma once

#include <memory>

#include "engine/core/World.h"
#include "game/base/DeviceLanguage.h"
#include "game/services/StartupFindings.h"

namespace game {

inline constexpr const char* kMetropolisScene = "metropolis";

struct MetropolisOptions {
  bool startWithInit = false;
  bool startWithSoundMute = false;
  bool startWithEffectMute = false;
  // The language of the desktop build (the localisation manager's edtorLanguage).
  DeviceLanguage edtorLanguage = DeviceLanguage::Korean;
  // What the start-up scene found (the same object its builder was given); the board, the coupon
  // box and the leaderboard screen read it.
  std::shared_ptr<StartupFindings> findings = std::make_shared<StartupFindings>();
};

// Builds every object of the board scene into `world`.
void buildMetropolisScene(engine::World& world, const MetropolisOptions& options = {});
// Registers the builder under kMetropolisScene.
void registerMetropolisScene(engine::World& world, const MetropolisOptions& options = {});

}  // namespace game
