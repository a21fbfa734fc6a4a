// The analytics service: start-up, an activation report each time the game comes to the front, the
// deferred deep link, the game's three application events and a read-permission sign-in. The
// service itself sits behind Analytics; the desktop one is initialised at once and logs its events.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "game/base/GenericSingleton.h"
#include "game/services/sdk/Analytics.h"

namespace game {

class FacebookHelper : public GenericSingleton<FacebookHelper> {
 public:
  static constexpr const char* kTypeName = "FacebookHelper";

  // Whether the service was already initialised when initialize() was called; true once the
  // service has finished starting (or has covered or uncovered the screen).
  bool initializeStatus = false;
  bool initialized() const { return service().isInitialized(); }

  // Replaces the service (the phone builds' and the tests' own); the desktop one is the default.
  void setService(std::unique_ptr<Analytics> service) { mService = std::move(service); }
  Analytics& service() const;

  void initialize();
  // Coming back to the front reports an activation, or tries the start-up again if it failed.
  void onApplicationPause(bool paused) override;

  void LogCompletedRegistrationEvent(const std::string& registrationMethod);
  void LogCompletedTutorialEvent(const std::string& contentId, bool success);
  void LogAchieveLevelEvent(const std::string& level);

  // Signs out first, then in with the public profile and e-mail; `resultCallback` gets whether a
  // player is now signed in and their access token (empty when not).
  engine::Routine signIn(std::function<void(bool, const std::string&)> resultCallback);
  // Ends once the service no longer reports a signed-in player.
  engine::Routine signOut();

 private:
  void startService();
  void activate();

  mutable std::unique_ptr<Analytics> mService;
};

}  // namespace game
