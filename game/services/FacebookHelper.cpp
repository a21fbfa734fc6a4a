/*
 * Starts the analytics service, reports activations and events to it, and runs the sign-in as a
 * routine that polls once per frame. Start-up and resume both end in activate() when the service
 * is running and in startService() when it is not. Calls reach the service through service(),
 * which supplies the desktop one if none was set.
 */
#include "game/services/FacebookHelper.h"

#include "engine/core/Log.h"

namespace game {

Analytics& FacebookHelper::service() const {
  if (!mService) mService = std::make_unique<DesktopAnalytics>();
  return *mService;
}

void FacebookHelper::initialize() {
  // Must come before startService(): a service that answers inside the call sets this to true, and
  // a later assignment would undo that.
  initializeStatus = initialized();
  if (initialized()) {
    activate();
  } else {
    startService();
  }
}

void FacebookHelper::startService() {
  engine::Ref<FacebookHelper> self(this);
  service().initialize(
      [self] {
        if (!self) return;
        // Set on failure too: it means the start has ended, while initialized() tells whether it
        // worked.
        self->initializeStatus = true;
        if (self->initialized()) {
          self->activate();
        } else {
          engine::logError("Failed to initialize the Facebook SDK.");
        }
      },
      [self](bool /*shown*/) {
        if (self) self->initializeStatus = true;
      });
}

void FacebookHelper::activate() {
  service().activateApp();
  service().fetchDeferredAppLink([](const std::string& url) {
    if (!url.empty()) engine::logInfo(url);
  });
}

void FacebookHelper::onApplicationPause(bool paused) {
  if (paused) return;
  if (initialized()) {
    activate();
  } else {
    // Calls startService() and not initialize(), so initializeStatus is not put back to false.
    startService();
  }
}

void FacebookHelper::LogCompletedRegistrationEvent(const std::string& registrationMethod) {
  service().logAppEvent("fb_mobile_complete_registration", {{"fb_registration_method", registrationMethod}});
}

void FacebookHelper::LogCompletedTutorialEvent(const std::string& contentId, bool success) {
  service().logAppEvent("fb_mobile_tutorial_completion", {{"fb_content_id", contentId}, {"fb_success", success ? 1 : 0}});
}

void FacebookHelper::LogAchieveLevelEvent(const std::string& level) {
  service().logAppEvent("fb_mobile_level_achieved", {{"fb_level", level}});
}

engine::Routine FacebookHelper::signIn(std::function<void(bool, const std::string&)> resultCallback) {
  // Waiting here matters because the result below is read from isLoggedIn(), which a player still
  // signed in would make true.
  co_await signOut();
  // Shared with the service's answer, which may come after this routine has been stopped.
  auto answered = std::make_shared<bool>(false);
  service().logInWithReadPermissions({"public_profile", "email"}, [answered] { *answered = true; });
  while (!*answered) co_await engine::nextFrame();
  // With no callback the sign-in has still taken place; only the report is dropped.
  if (!resultCallback) co_return;
  const bool signedIn = service().isLoggedIn();
  resultCallback(signedIn, signedIn ? service().accessToken() : std::string());
}

engine::Routine FacebookHelper::signOut() {
  service().logOut();
  while (service().isLoggedIn()) co_await engine::nextFrame();
}

}  // namespace game
