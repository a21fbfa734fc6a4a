// An analytics service that the test drives: it records every call, and answers the start-up, the
// deep-link request and the sign-in only when told.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/services/sdk/Analytics.h"

namespace test {

// Stands in for the analytics service by storing the callbacks it is given instead of answering
// them. The code under test makes its requests through the overridden methods, and the test later
// plays the replies with finishStart, answerLink and answerLogin. Each of these takes the stored
// callback out before calling it, so a reply is delivered once and a repeated one does nothing.
class ScriptedAnalytics : public game::Analytics {
 public:
  struct Event {
    std::string name;
    game::AnalyticsParameters parameters;
  };

  bool initializedState = false;
  bool loggedIn = false;
  std::string token;
  int starts = 0;
  int activations = 0;
  int logOuts = 0;
  std::vector<Event> events;
  std::vector<std::string> permissions;
  std::function<void()> pendingStart;
  std::function<void(bool)> visibilityHook;
  std::function<void(const std::string&)> pendingLink;
  std::function<void()> pendingLogin;

  bool isInitialized() const override { return initializedState; }
  void initialize(std::function<void()> completed, std::function<void(bool)> visibility) override {
    ++starts;
    pendingStart = std::move(completed);
    visibilityHook = std::move(visibility);
  }
  void activateApp() override { ++activations; }
  void fetchDeferredAppLink(std::function<void(const std::string&)> answer) override { pendingLink = std::move(answer); }
  void logAppEvent(const std::string& name, const game::AnalyticsParameters& parameters) override {
    events.push_back({name, parameters});
  }
  void logInWithReadPermissions(const std::vector<std::string>& asked, std::function<void()> answered) override {
    // Holds the latest request only, unlike events, which accumulate.
    permissions = asked;
    pendingLogin = std::move(answered);
  }
  // Only counted: loggedIn and token keep their values until the test changes them.
  void logOut() override { ++logOuts; }
  bool isLoggedIn() const override { return loggedIn; }
  std::string accessToken() const override { return token; }

  // The service finishes starting, initialised or not.
  void finishStart(bool ok) {
    initializedState = ok;
    // The state is set first so the callback can read it, and the slot is emptied first so that a
    // new request made inside the callback isn't lost.
    auto done = std::exchange(pendingStart, {});
    if (done) done();
  }
  void answerLink(const std::string& url) {
    auto answer = std::exchange(pendingLink, {});
    if (answer) answer(url);
  }
  void answerLogin(bool ok, const std::string& accessToken) {
    loggedIn = ok;
    token = ok ? accessToken : std::string();
    auto answer = std::exchange(pendingLogin, {});
    if (answer) answer();
  }
};

}  // namespace test
