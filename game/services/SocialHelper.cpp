#include "game/services/SocialHelper.h"

#include "engine/core/Engine.h"

namespace game {

std::string SocialHelper::cleanDeviceName(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '.' || c == '#' || c == '$' || c == '[' || c == ']') c = '_';
  }
  return name;
}

engine::Routine SocialHelper::SignIn(std::function<void(bool, std::string)> resultCallback) {
  auto report = [&](bool ok, std::string code) {
    if (resultCallback) resultCallback(ok, std::move(code));
  };
  engine::Engine& engine = engine::Engine::current();
  if (engine.platform().kind != engine::RuntimePlatform::Android) {
    report(true, cleanDeviceName(engine.platform().deviceName));
    co_return;
  }
  if (!platformSignIn) {
    report(false, {});
    co_return;
  }
  auto task = platformSignIn();
  while (!task->isCompleted()) co_await engine::nextFrame();
  const bool ok = !task->isFaulted() && !task->isCanceled();
  report(ok, ok ? task->result() : std::string());
}

}  // namespace game
