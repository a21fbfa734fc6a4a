/*
 * Answers analytics requests on the spot: a callback that was passed in runs before the call
 * returns, so the caller's state must be ready beforehand. Events are turned into text and written
 * to the log.
 */
#include "game/services/sdk/Analytics.h"

#include "engine/core/Log.h"

namespace game {

std::string describeAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters) {
  std::string line = "analytics event " + name;
  for (const auto& [key, value] : parameters) {
    line += " " + key + "=";
    // The variant holds either an int or a string, so when this probe fails the std::get below
    // cannot throw. An event "end" with stars 3 gives "analytics event end stars=3".
    if (const int* number = std::get_if<int>(&value)) {
      line += std::to_string(*number);
    } else {
      line += std::get<std::string>(value);
    }
  }
  return line;
}

void DesktopAnalytics::initialize(std::function<void()> completed, std::function<void(bool)> /*visibility*/) {
  // Set before the callback runs, so that a callback asking isInitialized already sees true.
  mInitialized = true;
  if (completed) completed();
}

void DesktopAnalytics::fetchDeferredAppLink(std::function<void(const std::string&)> answer) {
  if (answer) answer({});
}

void DesktopAnalytics::logAppEvent(const std::string& name, const AnalyticsParameters& parameters) {
  engine::logInfo(describeAnalyticsEvent(name, parameters));
}

void DesktopAnalytics::logInWithReadPermissions(const std::vector<std::string>& /*permissions*/,
                                                std::function<void()> answered) {
  if (answered) answered();
}

}  // namespace game
