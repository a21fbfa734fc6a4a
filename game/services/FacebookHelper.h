// The analytics service. The desktop build has no analytics service to reach: it is initialised
// at once and its events go to the log.
#pragma once

#include <string>

#include "game/services/GenericSingleton.h"

namespace game {

class FacebookHelper : public GenericSingleton<FacebookHelper> {
 public:
  static constexpr const char* kTypeName = "FacebookHelper";

  bool initializeStatus = false;
  bool initialized() const { return mInitialized; }

  void initialize() {
    initializeStatus = mInitialized;
    mInitialized = true;
    initializeStatus = true;
  }
  void LogCompletedRegistrationEvent(const std::string& registrationMethod);

 private:
  bool mInitialized = false;
};

}  // namespace game
