// The outside analytics and social sign-in service, as the game uses it: start-up, activation
// reports, the deferred deep link, application events and a read-permission sign-in. The desktop
// build has no such service: DesktopAnalytics stands in for it and nothing leaves the machine.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game {

// An event parameter is a text or a whole number, in the order the event lists them.
using AnalyticsValue = std::variant<std::string, int>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class Analytics {
 public:
  virtual ~Analytics() = default;

  virtual bool isInitialized() const = 0;
  // Starts the service. `completed` runs once it has finished trying, whether or not it is now
  // initialised; `visibility` runs whenever the service covers (true) or uncovers the screen.
  virtual void initialize(std::function<void()> completed, std::function<void(bool shown)> visibility) = 0;
  virtual void activateApp() = 0;
  // `answer` gets the deferred deep link's address, empty when there is none.
  virtual void fetchDeferredAppLink(std::function<void(const std::string& url)> answer) = 0;
  // Sent without a value to sum.
  virtual void logAppEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
  // `answered` runs once the service has finished the sign-in, successful or not.
  virtual void logInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void()> answered) = 0;
  virtual void logOut() = 0;
  virtual bool isLoggedIn() const = 0;
  virtual std::string accessToken() const = 0;
};

// Initialised at once; each event becomes one log line; no one is ever signed in.
class DesktopAnalytics : public Analytics {
 public:
  bool isInitialized() const override { return mInitialized; }
  void initialize(std::function<void()> completed, std::function<void(bool)> visibility) override;
  void activateApp() override {}
  void fetchDeferredAppLink(std::function<void(const std::string&)> answer) override;
  void logAppEvent(const std::string& name, const AnalyticsParameters& parameters) override;
  void logInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void()> answered) override;
  void logOut() override {}
  bool isLoggedIn() const override { return false; }
  std::string accessToken() const override { return {}; }

 private:
  bool mInitialized = false;
};

// The log line of one event: "analytics event NAME key=value key=value".
std::string describeAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters);

}  // namespace game
