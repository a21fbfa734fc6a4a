/*
 * Drives the social helper frame by frame against a scripted games service or, in the desktop
 * posting test, a scripted game server, and checks what callers hear and when. The games service's
 * answers are queued as an outcome and a number of frames until it arrives. A test then steps the
 * engine, so the frames before an answer can be checked as well as the answer. The scripted
 * doubles also record the calls they receive, which exposes requests that should not have been
 * made.
 */
#include "game/services/SocialHelper.h"

#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/FireBaseHelper.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/ScriptedGamesService.h"

namespace game {
namespace {

using Outcome = test::ScriptedGamesService::Outcome;

// A fresh run on one platform, with the scripted games service in place.
struct PlatformRun {
  // The engine member exists before the body runs, so the name and the service are set within the
  // new run. The name holds two characters unfit for a database key: "Dev.Phone#1" must come out
  // as "Dev_Phone_1".
  explicit PlatformRun(engine::RuntimePlatform kind) : engine(engine::EngineConfig{kind}) {
    engine.platform().deviceName = "Dev.Phone#1";
    service = std::make_shared<test::ScriptedGamesService>();
    helper().setService(service);
  }
  SocialHelper& helper() { return *SocialHelper::instance(); }
  engine::Engine engine;
  std::shared_ptr<test::ScriptedGamesService> service;
};

struct SignInResult {
  bool ok;
  std::string code;
};

// Starts a sign-in on the helper and steps frames; returns what it reported so far (the report
// may still come in later frames).
std::shared_ptr<std::optional<SignInResult>> signIn(PlatformRun& run, int frames, bool* routineEnded = nullptr) {
  // The callback holds a share of the result, because it may run in a later frame, after this
  // function has returned.
  auto got = std::make_shared<std::optional<SignInResult>>();
  run.helper().startRoutine("SignIn", run.helper().SignIn([got](bool ok, std::string code) { *got = SignInResult{ok, code}; }));
  run.engine.runFrames(frames);
  if (routineEnded) *routineEnded = !run.helper().isRoutineRunning("SignIn");
  return got;
}

// The first pass checks timing and the number of service calls, the second the reported pair. Rows
// off Android queue no answer and expect zero calls, so a sign-in that touched the service there
// would show in the counters.
TEST(SocialHelperTest, SignInOnEachPlatformAndEachAnswerOfTheService) {
  const struct {
    const char* name;
    engine::RuntimePlatform platform;
    std::optional<test::ScriptedGamesService::Answer> answer;
    bool reported;
    bool ok;
    std::string code;
    int authentications;
    int codeRequests;
  } cases[] = {
      {"desktop: the device's name", engine::RuntimePlatform::Desktop, std::nullopt, true, true, "Dev_Phone_1", 0, 0},
      {"iOS: the device's name", engine::RuntimePlatform::IPhonePlayer, std::nullopt, true, true, "Dev_Phone_1", 0, 0},
      {"android granted at frame 5", engine::RuntimePlatform::Android, {{Outcome::Granted, 5}}, true, true, "server-auth-code", 1, 1},
      {"android refused", engine::RuntimePlatform::Android, {{Outcome::Refused, 3}}, true, false, "", 1, 0},
      {"android fault", engine::RuntimePlatform::Android, {{Outcome::Faulted, 1}}, true, false, "", 1, 0},
      {"android cancelled", engine::RuntimePlatform::Android, {{Outcome::Cancelled, 2}}, true, false, "", 1, 0},
      {"android never answers", engine::RuntimePlatform::Android, {{Outcome::Never, 0}}, false, false, "", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformRun run(c.platform);
    if (c.answer) run.service->signIns.push_back(*c.answer);
    bool ended = false;
    // An answer due after more than one frame leaves earlier frames to look at. For the grant at
    // frame 5, four frames must bring nothing; three more then pass frame 5 and must bring the
    // report.
    if (c.answer && c.answer->afterFrames > 1) {
      auto got = signIn(run, c.answer->afterFrames - 1, &ended);
      EXPECT_FALSE(got->has_value()) << "not before the service answers";
      EXPECT_FALSE(ended) << "the routine waits for the answer";
      run.engine.runFrames(3);
      ended = !run.helper().isRoutineRunning("SignIn");
      EXPECT_TRUE(got->has_value());
    } else {
      // Rows with no script, an answer at frame 1 or no answer get 120 frames in one go. The
      // silent service must leave the routine still waiting after them.
      auto got = signIn(run, 120, &ended);
      EXPECT_EQ(got->has_value(), c.reported);
    }
    EXPECT_EQ(ended, c.reported) << "the routine ends once the answer is reported";
    EXPECT_EQ(run.service->authentications, c.authentications);
    EXPECT_EQ(run.service->codeRequests, c.codeRequests) << "the auth code is asked only after a granted sign-in";
  }
  // The reported pair itself, for the granted and refused cases.
  for (const auto& c : cases) {
    if (!c.reported) continue;
    SCOPED_TRACE(c.name);
    PlatformRun run(c.platform);
    if (c.answer) run.service->signIns.push_back(*c.answer);
    auto got = signIn(run, 60);
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ((*got)->ok, c.ok);
    EXPECT_EQ((*got)->code, c.code);
  }
}

// Stopping the routine must cut the caller off although the service still answers. The grant is
// due at frame 5, the routine is stopped after 2 frames, and 6 more bring the run to 8, past the
// answer.
TEST(SocialHelperTest, AnAnswerAfterTheSignInWasStoppedReachesNobody) {
  PlatformRun run(engine::RuntimePlatform::Android);
  run.service->signIns.push_back({Outcome::Granted, 5});
  // The caller's result lives in the caller's routine, as the start-up's does.
  auto reported = std::make_unique<int>(0);
  int* counter = reported.get();
  run.helper().startRoutine("SignIn", run.helper().SignIn([counter](bool, std::string) { ++*counter; }));
  run.engine.runFrames(2);
  run.helper().stopRoutine("SignIn");
  run.engine.runFrames(6);
  // Without this check the test could pass merely because the answer had not come yet.
  EXPECT_EQ(run.service->pending(), 0u) << "the service did answer";
  EXPECT_EQ(*reported, 0) << "nobody waits any more, so nobody is told";
  EXPECT_EQ(run.service->codeRequests, 0);
}

// The rows probe both sides of the ten-second limit, counted at 60 frames to the second: 9.9 s is
// frame 594 and still succeeds, while the limit at frame 600 gives two empty texts.
TEST(SocialHelperTest, TheProfileIsTheDummyPairOffAndroidAndWaitsAtMostTenSecondsOnAndroid) {
  const struct {
    const char* name;
    engine::RuntimePlatform platform;
    // First frame at which the service knows the address; empty means it never does.
    std::optional<long long> emailFromFrame;
    long long reportedAtFrame;  // -1: at once, in the call
    std::string email, displayName;
  } cases[] = {
      {"desktop", engine::RuntimePlatform::Desktop, std::nullopt, -1, "Dummy Email", "Dummy DisplayName"},
      {"iOS", engine::RuntimePlatform::IPhonePlayer, std::nullopt, -1, "Dummy Email", "Dummy DisplayName"},
      {"android, known at once", engine::RuntimePlatform::Android, 0, -1, "dancer@example.com", "Dancer"},
      {"android, known after 2 s", engine::RuntimePlatform::Android, 120, 120, "dancer@example.com", "Dancer"},
      {"android, known at 9.9 s", engine::RuntimePlatform::Android, 594, 594, "dancer@example.com", "Dancer"},
      {"android, never known", engine::RuntimePlatform::Android, std::nullopt, 600, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformRun run(c.platform);
    run.service->emailFromFrame = c.emailFromFrame;
    engine::LogCapture log;
    std::optional<std::pair<std::string, std::string>> got;
    long long at = -2;
    run.helper().startRoutine(run.helper().getUserProfile([&](std::string e, std::string n) {
      got.emplace(e, n);
      at = run.engine.time().frameCount();
    }));
    // startRoutine runs the routine up to its first wait, so a report that needs no waiting is
    // there before a frame is stepped.
    if (c.reportedAtFrame < 0) {
      ASSERT_TRUE(got.has_value()) << "reported in the call";
    } else {
      // For frame 120, 119 frames must bring nothing and two more must bring the report.
      run.engine.runFrames(static_cast<int>(c.reportedAtFrame) - 1);
      EXPECT_FALSE(got.has_value()) << "still waiting one frame before";
      run.engine.runFrames(2);
      ASSERT_TRUE(got.has_value());
      EXPECT_NEAR(static_cast<double>(at), static_cast<double>(c.reportedAtFrame), 1.0);
    }
    EXPECT_EQ(got->first, c.email);
    EXPECT_EQ(got->second, c.displayName);
    // Only the timeout row expects an empty address, so the error must be logged once there and
    // not at all in the others.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "no e-mail address within 10 seconds"), c.email.empty() ? 1 : 0);
  }
}

// setService in the run's constructor sets the client up, so one configuration is recorded before
// the helper is asked for anything. The scopes are compared as a list, so their order counts too.
TEST(SocialHelperTest, TheClientIsConfiguredOnceWithTheServiceScopesInOrder) {
  PlatformRun run(engine::RuntimePlatform::Android);
  ASSERT_EQ(run.service->initializations.size(), 1u);
  const GamesServiceConfiguration& c = run.service->initializations[0];
  EXPECT_TRUE(c.requestIdToken);
  EXPECT_TRUE(c.requestServerAuthCode);
  EXPECT_FALSE(c.forceRefreshServerAuthCode);
  EXPECT_TRUE(c.requestEmail);
  EXPECT_TRUE(c.debugLogging);
  EXPECT_EQ(c.scopes, (std::vector<std::string>{"profile", "email", "https://www.googleapis.com/auth/games",
                                                "https://www.googleapis.com/auth/plus.me",
                                                "https://www.googleapis.com/auth/plus.login"}));
  // Sign-ins, posts and profiles do not set the client up again.
  signIn(run, 5);
  run.helper().postScoreToLeaderboard(LeaderBoardCategory::TotalDancePoint, 1, nullptr);
  run.engine.runFrames(3);
  EXPECT_EQ(run.service->initializations.size(), 1u);
}

// Catches slips in the constants: length, character set and common beginning are checked for each
// id, then that all three differ. Only the last two characters tell the boards apart.
TEST(SocialHelperTest, TheLeaderboardIdsAreEighteenCharactersSharingTheirFirstSixteen) {
  const std::string ids[] = {SocialHelper::leaderboardId(LeaderBoardCategory::DailyDancePoint),
                             SocialHelper::leaderboardId(LeaderBoardCategory::TotalDancePoint),
                             SocialHelper::leaderboardId(LeaderBoardCategory::TotalBusinessDay)};
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    ASSERT_EQ(id.size(), 18u);
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"), std::string::npos);
    EXPECT_EQ(id.substr(0, 16), ids[0].substr(0, 16));
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_NE(ids[0], ids[2]);
  EXPECT_EQ(SocialHelper::leaderboardId(static_cast<LeaderBoardCategory>(3)), "");
  // The numbers are pinned here, so reordering the enumeration fails this test.
  EXPECT_EQ(static_cast<int>(LeaderBoardCategory::DailyDancePoint), 0);
  EXPECT_EQ(static_cast<int>(LeaderBoardCategory::TotalDancePoint), 1);
  EXPECT_EQ(static_cast<int>(LeaderBoardCategory::TotalBusinessDay), 2);
}

// Each row posts twice, first with a callback and then without. The first answer is due after 4
// frames, so stepping 5 must deliver it.
TEST(SocialHelperTest, PostsGoToTheirBoardAndOnlyTheCallbackHearsTheAnswer) {
  const struct {
    const char* name;
    LeaderBoardCategory category;
    // The row with 5000000000 is past 4294967295, the largest unsigned 32-bit number, so narrowing
    // the score on its way would change it and fail.
    std::int64_t value;
    Outcome outcome;
    std::string id;
    bool ok;
  } cases[] = {
      {"business days", LeaderBoardCategory::TotalBusinessDay, 42, Outcome::Granted, GooglePlayGameServicesIDs::leaderboard_total_business_day, true},
      {"daily gain of nothing", LeaderBoardCategory::DailyDancePoint, 0, Outcome::Granted, GooglePlayGameServicesIDs::leaderboard_daily_dance_point, true},
      {"total past 32 bits", LeaderBoardCategory::TotalDancePoint, 5000000000LL, Outcome::Faulted, GooglePlayGameServicesIDs::leaderboard_total_dance_point, false},
      {"outside the enumeration", static_cast<LeaderBoardCategory>(7), 3, Outcome::Refused, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformRun run(engine::RuntimePlatform::Android);
    run.service->reports.push_back({c.outcome, 4});
    std::optional<bool> heard;
    run.helper().postScoreToLeaderboard(c.category, c.value, [&](bool ok) { heard = ok; });
    // The report must reach the service inside the call, before a frame is stepped. That holds for
    // category 7 too, which goes out with an empty id.
    ASSERT_EQ(run.service->reported.size(), 1u) << "reported at once";
    EXPECT_EQ(run.service->reported[0].score, c.value);
    EXPECT_EQ(run.service->reported[0].leaderboardId, c.id);
    EXPECT_FALSE(heard.has_value()) << "nothing waits for the answer";
    run.engine.runFrames(5);
    EXPECT_EQ(heard, std::optional<bool>(c.ok));
    // The game's callers pass no callback: the answer must not crash anything.
    run.helper().postScoreToLeaderboard(c.category, c.value, nullptr);
    run.engine.runFrames(5);
    EXPECT_EQ(run.service->pending(), 0u);
  }
}

TEST(SocialHelperTest, TheScreenIsTheServicesOnAndroidAndTheGamesOwnOnTheDesktop) {
  {
    // The inner block ends the Android run before the desktop engine is built, so the two engines
    // never exist together.
    PlatformRun run(engine::RuntimePlatform::Android);
    run.helper().showLeaderboard();
    EXPECT_EQ(run.service->screens, 1);
  }
  engine::Engine desktop;
  int opened = 0;
  // The hook refers to a local variable, so it is cleared at the end, before that variable goes
  // out of scope.
  SocialHelper::instance()->openDesktopLeaderboard = [&] { ++opened; };
  SocialHelper::instance()->showLeaderboard();
  EXPECT_EQ(opened, 1) << "the desktop's default service is the game's server and screen";
  SocialHelper::instance()->openDesktopLeaderboard = nullptr;
}

// No games service is set here, so the helper's default desktop service does the posting, through
// the server handed to FireBaseHelper.
TEST(SocialHelperTest, OnTheDesktopPostsGoToTheServersBoardsWithoutWaiting) {
  engine::Engine engine;
  test::ScriptedGameServer server;
  FireBaseHelper::instance()->setServer(server.server);
  SocialHelper& helper = *SocialHelper::instance();
  const struct {
    const char* name;
    bool signedIn;
    LeaderBoardCategory category;
    std::int64_t value;
    long status;  // 0: no request
    std::string path;
    bool ok;
  } cases[] = {
      {"daily", true, LeaderBoardCategory::DailyDancePoint, 0, 200, "/leaderboard/DailyDancePoint", true},
      {"total", true, LeaderBoardCategory::TotalDancePoint, 9000000000LL, 200, "/leaderboard/TotalDancePoint", true},
      {"days refused", true, LeaderBoardCategory::TotalBusinessDay, 42, 503, "/leaderboard/TotalBusinessDay", false},
      {"not signed in", false, LeaderBoardCategory::TotalBusinessDay, 42, 0, "", false},
      {"no such board", true, static_cast<LeaderBoardCategory>(9), 1, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One server is used for all rows; emptying the list makes index 0 this row's request.
    server.transport->sent.clear();
    server.transport->autoAnswer = nullptr;  // held until answered below
    server.server->setCredential(c.signedIn ? std::optional(DeviceCredential{test::ScriptedGameServer::kAccount,
                                                                             test::ScriptedGameServer::kSecret})
                                            : std::nullopt);
    std::optional<bool> heard;
    helper.postScoreToLeaderboard(c.category, c.value, [&](bool ok) { heard = ok; });
    // A post that is turned down without a request must still reach the callback: below, heard
    // must be false, not empty.
    if (c.status == 0) {
      EXPECT_TRUE(server.transport->sent.empty());
    } else {
      ASSERT_EQ(server.transport->sent.size(), 1u);
      const auto& request = server.transport->sent[0].request;
      EXPECT_EQ(request.method, "POST");
      EXPECT_EQ(test::ScriptedGameServer::pathOf(request.url), c.path);
      // The board's name travels in the path, so the body holds the value alone. Comparing parsed
      // JSON ignores spacing but still catches 9000000000 being cut to 32 bits.
      EXPECT_EQ(nlohmann::json::parse(request.body), (nlohmann::json{{"value", c.value}}));
      engine.runFrames(3);
      EXPECT_FALSE(heard.has_value()) << "frames go on while the post is on its way";
      engine::net::ScriptedTransport::answer(server.transport->sent[0], c.status, c.ok ? R"({"ok": true})" : "{}");
    }
    engine.runFrames(2);
    EXPECT_EQ(heard, std::optional<bool>(c.ok));
  }
}

}  // namespace
}  // namespace game
