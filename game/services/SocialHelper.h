// The platform games service: sign-in with a server auth code on Android; elsewhere sign-in
// succeeds at once with the device's name made fit for a database key.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "game/services/GenericSingleton.h"

namespace game {

class SocialHelper : public GenericSingleton<SocialHelper> {
 public:
  static constexpr const char* kTypeName = "SocialHelper";

  // The games service of the phone build: its task's result is the server auth code.
  std::function<std::shared_ptr<engine::Task<std::string>>()> platformSignIn;

  // The device's name with '/', '.', '#', '$', '[' and ']' replaced by '_'.
  static std::string cleanDeviceName(std::string name);

  // Reports (success, server auth code), or off Android (true, the cleaned device name).
  engine::Routine SignIn(std::function<void(bool, std::string)> resultCallback);
};

}  // namespace game
