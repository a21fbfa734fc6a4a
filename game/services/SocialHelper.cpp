/*
 * Passes sign-in, profile, leaderboard and score calls to one replaceable games service. awake()
 * fills the configuration and installs a service backed by the game's own server; setService() can
 * swap in another, which receives the same configuration. Off Android, SignIn() and
 * getUserProfile() answer at once without asking the service, while leaderboards, scores and
 * sign-out go to it on every platform. On Android both wait frame by frame for the service, the
 * profile only up to a deadline.
 */
#include "game/services/SocialHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/sdk/ServerGamesService.h"

namespace game {
namespace {

bool onAndroid() { return engine::Engine::current().platform().kind == engine::RuntimePlatform::Android; }

// The boards awake() registers with the default service. A new category needs an entry here and a
// case in both switches below, which otherwise return an empty string for it.
constexpr LeaderBoardCategory kCategories[] = {LeaderBoardCategory::DailyDancePoint, LeaderBoardCategory::TotalDancePoint,
                                               LeaderBoardCategory::TotalBusinessDay};

}  // namespace

std::string leaderBoardName(LeaderBoardCategory category) {
  switch (category) {
    case LeaderBoardCategory::DailyDancePoint: return "DailyDancePoint";
    case LeaderBoardCategory::TotalDancePoint: return "TotalDancePoint";
    case LeaderBoardCategory::TotalBusinessDay: return "TotalBusinessDay";
  }
  return {};
}

std::string SocialHelper::leaderboardId(LeaderBoardCategory category) {
  switch (category) {
    case LeaderBoardCategory::DailyDancePoint: return GooglePlayGameServicesIDs::leaderboard_daily_dance_point;
    case LeaderBoardCategory::TotalDancePoint: return GooglePlayGameServicesIDs::leaderboard_total_dance_point;
    case LeaderBoardCategory::TotalBusinessDay: return GooglePlayGameServicesIDs::leaderboard_total_business_day;
  }
  return {};
}

void SocialHelper::awake() {
  GenericSingleton<SocialHelper>::awake();
  // Filled in before setService() below, which hands the configuration to the service's
  // initialize().
  mConfiguration.requestIdToken = true;
  mConfiguration.requestServerAuthCode = true;
  mConfiguration.forceRefreshServerAuthCode = false;
  mConfiguration.requestEmail = true;
  mConfiguration.scopes = {"profile", "email", std::string(kScopeHost) + "auth/games",
                           std::string(kScopeHost) + "auth/plus.me", std::string(kScopeHost) + "auth/plus.login"};
  mConfiguration.debugLogging = true;
  // Until a platform client is set, the games service is the device account on our server.
  std::vector<std::pair<std::string, std::string>> boards;
  for (LeaderBoardCategory c : kCategories) boards.emplace_back(leaderboardId(c), leaderBoardName(c));
  // The server is looked up through a function, not captured, so one set on FireBaseHelper after
  // awake() can still be found.
  auto desktop = std::make_shared<ServerGamesService>(
      [] { return FireBaseHelper::instance()->server(); }, std::move(boards));
  desktop->onShowLeaderboards = [this] {
    if (openDesktopLeaderboard) {
      openDesktopLeaderboard();
    } else if (!openSceneLeaderboard || !openSceneLeaderboard()) {
      engine::logError("the leaderboard screen is not part of this scene");
    }
  };
  setService(std::move(desktop));
}

void SocialHelper::update() {
  if (mService) mService->update();
}

void SocialHelper::setService(std::shared_ptr<GamesService> service) {
  mService = std::move(service);
  if (mService) mService->initialize(mConfiguration);
}

// Replaces characters that Firebase database keys may not contain; SignIn() reports the result as
// the code off Android. "Lab.PC/2" becomes "Lab_PC_2".
std::string SocialHelper::cleanDeviceName(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '.' || c == '#' || c == '$' || c == '[' || c == ']') c = '_';
  }
  return name;
}

engine::Routine SocialHelper::SignIn(std::function<void(bool, std::string)> resultCallback) {
  auto report = [&](bool ok, std::string code) {
    if (resultCallback) resultCallback(ok, std::move(code));
  };
  engine::Engine& engine = engine::Engine::current();
  if (!onAndroid()) {
    report(true, cleanDeviceName(engine.platform().deviceName));
    co_return;
  }
  // Shared with the service's answer, which may come after this routine was stopped: then the
  // caller's callback (which may point into the stopped routine) is not called.
  struct Waiting {
    bool answered = false;
    bool abandoned = false;
  };
  auto waiting = std::make_shared<Waiting>();
  // Runs when the routine ends or is destroyed while waiting; only in the second case is answered
  // still false, which marks the wait abandoned.
  struct Abandon {
    std::shared_ptr<Waiting> waiting;
    ~Abandon() { waiting->abandoned = !waiting->answered; }
  } abandon{waiting};
  auto service = mService;
  // The lambda holds its own copies of the callback and the service: report refers to this
  // routine's locals, and mService may be replaced before the answer arrives.
  service->authenticate([waiting, service, callback = resultCallback](dt::Status status) {
    if (waiting->abandoned) return;
    const bool ok = status.isOk();
    std::string code = ok ? service->serverAuthCode() : std::string();
    if (!ok) engine::logError("Games service sign-in was refused or failed: " + status.message());
    waiting->answered = true;
    if (callback) callback(ok, std::move(code));
  });
  while (!waiting->answered) co_await engine::nextFrame();
}

void SocialHelper::SignOut() {
  if (mService) mService->signOut();
}

engine::Routine SocialHelper::getUserProfile(std::function<void(std::string, std::string)> userProfile) {
  auto report = [&](std::string email, std::string name) {
    if (userProfile) userProfile(std::move(email), std::move(name));
  };
  if (!onAndroid()) {
    report("Dummy Email", "Dummy DisplayName");
    co_return;
  }
  engine::Time& time = engine::Engine::current().time();
  const double deadline = time.time() + kProfileWaitSeconds;
  // The address is tested before the deadline, so one that arrives in the last frame still counts.
  // Either way userProfile is called once, with empty strings after a time-out.
  while (mService->email().empty()) {
    if (time.time() >= deadline) {
      // The 10 seconds are written out here, separate from kProfileWaitSeconds; change both
      // together.
      engine::logError("the games service gave no e-mail address within 10 seconds; the profile stays empty");
      report({}, {});
      co_return;
    }
    co_await engine::nextFrame();
  }
  report(mService->email(), mService->displayName());
}

void SocialHelper::showLeaderboard() {
  if (mService) mService->showLeaderboards();
}

void SocialHelper::postScoreToLeaderboard(LeaderBoardCategory category, std::int64_t value,
                                          std::function<void(bool)> resultCallback) {
  if (!mService) return;
  // The id must be the one awake() registered, so both take it from leaderboardId().
  mService->reportScore(value, leaderboardId(category), [callback = std::move(resultCallback)](const dt::Status& status) {
    if (callback) callback(status.isOk());
  });
}

}  // namespace game
