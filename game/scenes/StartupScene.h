// The start-up scene "splash": the title picture, the loading bar and its status line, and the
// popup and localisation managers for its notices. Its controller opens the board scene.
#pragma once

#include <memory>

#include "engine/core/World.h"
#include "game/base/DeviceLanguage.h"
#include "game/services/StartupFindings.h"

namespace game {

inline constexpr const char* kStartupScene = "splash";

struct StartupOptions {
  DeviceLanguage edtorLanguage = DeviceLanguage::Korean;
  // Headless: the start-up's notices are confirmed as soon as they are logged.
  bool confirmNoticesAtOnce = false;
  // Where the start-up writes what it found; the same object goes to the board scene's builder.
  std::shared_ptr<StartupFindings> findings = std::make_shared<StartupFindings>();
};

void buildStartupScene(engine::World& world, const StartupOptions& options = {});
void registerStartupScene(engine::World& world, const StartupOptions& options = {});

}  // namespace game
