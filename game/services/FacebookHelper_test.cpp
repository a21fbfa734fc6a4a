/*
 * Checks the analytics helper against a scripted service that answers start-up, link and login
 * requests when told to, and once against the desktop service. The fixture installs the scripted
 * service in the helper and keeps a plain pointer to it for giving answers and reading what was
 * recorded. Start-up answers take effect inside the call that gives them, while pause, resume and
 * sign-in are followed by engine frames before their results are checked.
 */
#include "game/services/FacebookHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/ScriptedAnalytics.h"

namespace game {
namespace {

class FacebookHelperTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  // Not owned: the helper holds the service, so this pointer is valid only until setService() puts
  // another in its place.
  test::ScriptedAnalytics* service = nullptr;

  FacebookHelper& helper() { return *FacebookHelper::instance(); }
  void SetUp() override {
    auto scripted = std::make_unique<test::ScriptedAnalytics>();
    // Taken before the move, which leaves `scripted` empty.
    service = scripted.get();
    helper().setService(std::move(scripted));
  }
};

TEST_F(FacebookHelperTest, EveryEventCarriesTheServiceNamesAndParameters) {
  struct Case {
    const char* name;
    std::function<void(FacebookHelper&)> send;
    std::string event;
    AnalyticsParameters parameters;
  } cases[] = {
      {"registration", [](FacebookHelper& h) { h.LogCompletedRegistrationEvent("Apple"); },
       "fb_mobile_complete_registration", {{"fb_registration_method", std::string("Apple")}}},
      {"tutorial done", [](FacebookHelper& h) { h.LogCompletedTutorialEvent("intro", true); },
       "fb_mobile_tutorial_completion", {{"fb_content_id", std::string("intro")}, {"fb_success", 1}}},
      {"tutorial failed", [](FacebookHelper& h) { h.LogCompletedTutorialEvent("", false); },
       "fb_mobile_tutorial_completion", {{"fb_content_id", std::string()}, {"fb_success", 0}}},
      {"level", [](FacebookHelper& h) { h.LogAchieveLevelEvent("12"); },
       "fb_mobile_level_achieved", {{"fb_level", std::string("12")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service->events.clear();
    c.send(helper());
    // Stops the test unless exactly one event was sent, so reading index 0 below is valid.
    ASSERT_EQ(service->events.size(), 1u);
    EXPECT_EQ(service->events[0].name, c.event);
    EXPECT_EQ(service->events[0].parameters, c.parameters);
  }
}

TEST_F(FacebookHelperTest, TheDesktopServiceStartsAtOnceAndLogsEachEventOnOneLine) {
  // This destroys the scripted service, so `service` must not be used in the rest of this test.
  helper().setService(std::make_unique<DesktopAnalytics>());
  engine::LogCapture log;
  EXPECT_FALSE(helper().initialized());
  helper().initialize();
  EXPECT_TRUE(helper().initialized());
  // initialize() first sets the status to false for a service not yet running; true here, with no
  // frame run, means the answer came inside the call.
  EXPECT_TRUE(helper().initializeStatus);
  helper().LogCompletedTutorialEvent("intro", false);
  helper().LogCompletedRegistrationEvent("Google");
  const auto lines = log.lines();
  // Exactly two lines, one for each event, so starting and activating wrote nothing to the log.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "analytics event fb_mobile_tutorial_completion fb_content_id=intro fb_success=0");
  EXPECT_EQ(lines[1].text, "analytics event fb_mobile_complete_registration fb_registration_method=Google");
}

TEST_F(FacebookHelperTest, StartingReportsAnActivationAndLogsTheDeferredLinkOnlyWhenThereIsOne) {
  engine::LogCapture log;
  helper().initialize();
  EXPECT_FALSE(helper().initializeStatus) << "the service has not answered yet";
  EXPECT_EQ(service->activations, 0);
  service->finishStart(true);
  EXPECT_TRUE(helper().initializeStatus);
  EXPECT_EQ(service->activations, 1);
  service->answerLink("");
  EXPECT_EQ(log.lines().size(), 0u) << "an empty link is not written";

  helper().initialize();  // already running: straight to the activation step
  EXPECT_TRUE(helper().initializeStatus);
  // Still one start but a second activation: initialize() skips startService() when the service is
  // running.
  EXPECT_EQ(service->starts, 1);
  EXPECT_EQ(service->activations, 2);
  service->answerLink("dancetiles://stage/3");
  EXPECT_TRUE(log.contains("dancetiles://stage/3"));
}

TEST_F(FacebookHelperTest, TheVisibilityHookAloneEndsTheWaitForTheStart) {
  helper().initialize();
  // Ends the test here if the helper passed no hook, since the next line calls it.
  ASSERT_TRUE(service->visibilityHook);
  service->visibilityHook(true);
  EXPECT_TRUE(helper().initializeStatus);
  EXPECT_FALSE(helper().initialized());
  // The hook only sets the status; activation waits for the start itself to succeed.
  EXPECT_EQ(service->activations, 0);
}

TEST_F(FacebookHelperTest, AFailedStartIsLoggedAndTriedAgainOnResume) {
  engine::LogCapture log;
  helper().initialize();
  service->finishStart(false);
  EXPECT_TRUE(helper().initializeStatus) << "the start-up does not wait for ever";
  EXPECT_EQ(log.count(engine::LogLevel::Error, "Failed to initialize the Facebook SDK."), 1);
  EXPECT_EQ(service->activations, 0);

  // Events are not held back by initialized(), so one sent after a failed start is still passed
  // on.
  helper().LogAchieveLevelEvent("3");
  EXPECT_EQ(service->events.size(), 1u) << "events still go to the service";

  engine.setApplicationPaused(true);
  engine.runFrame();
  EXPECT_EQ(service->starts, 1) << "pausing does nothing";
  engine.setApplicationPaused(false);
  engine.runFrame();
  EXPECT_EQ(service->starts, 2);
  service->finishStart(true);
  // The first activation of this test: the failed start gave none, and the retry on resume gives
  // one when it succeeds.
  EXPECT_EQ(service->activations, 1);

  // Pause and resume with no frame between them still add exactly one activation, from 1 to 2.
  engine.setApplicationPaused(true);
  engine.setApplicationPaused(false);
  engine.runFrame();
  EXPECT_EQ(service->starts, 2) << "once running a resume only reports an activation";
  EXPECT_EQ(service->activations, 2);
}

TEST_F(FacebookHelperTest, SignInSignsOutFirstThenAsksForProfileAndEmail) {
  struct Case {
    const char* name;
    bool granted;
    bool expectedSignedIn;
    std::string expectedToken;
  } cases[] = {
      {"granted", true, true, "token-7"},
      {"refused", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Signed in at the start of each case, so signOut() has something to wait for; the flag stays
    // true until the test clears it below.
    service->loggedIn = true;
    service->pendingLogin = {};
    service->permissions.clear();
    int answers = 0;
    // Starts as the opposite of the expected value, and the token as a text neither case expects,
    // so a callback that never ran could not pass.
    bool signedIn = !c.expectedSignedIn;
    std::string token = "unset";
    // The callback refers to variables of this loop pass, so the routine has to give its answer
    // before the pass ends.
    helper().startRoutine(helper().signIn([&](bool ok, const std::string& t) {
      ++answers;
      signedIn = ok;
      token = t;
    }));
    engine.runFrames(3);
    EXPECT_TRUE(service->permissions.empty()) << "still waiting for the sign-out";
    service->loggedIn = false;
    // Frames are needed because the sign-out is polled once per frame; only after it ends does the
    // routine ask for the permissions.
    engine.runFrames(2);
    EXPECT_EQ(service->permissions, (std::vector<std::string>{"public_profile", "email"}));
    EXPECT_EQ(answers, 0);
    // Both cases pass the same token. The refused one expects an empty string, because signIn()
    // reads the token only when the service reports a signed-in player.
    service->answerLogin(c.granted, "token-7");
    engine.runFrames(2);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(signedIn, c.expectedSignedIn);
    EXPECT_EQ(token, c.expectedToken);
  }
}

}  // namespace
}  // namespace game
