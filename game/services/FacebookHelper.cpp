#include "game/services/FacebookHelper.h"

#include "engine/core/Log.h"

namespace game {

void FacebookHelper::LogCompletedRegistrationEvent(const std::string& registrationMethod) {
  engine::logInfo("analytics event fb_mobile_complete_registration fb_registration_method=" + registrationMethod);
}

}  // namespace game
