// The platform games service: sign-in with a server auth code on Android; elsewhere sign-in
// succeeds at once with the device's name made fit for a database key. Scores go to three
// leaderboards; on the desktop they are our server's boards and the screen is the game's own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "game/base/GenericSingleton.h"
#include "game/services/sdk/GamesService.h"

namespace game {

enum class LeaderBoardCategory { DailyDancePoint = 0, TotalDancePoint = 1, TotalBusinessDay = 2 };

// The server's name of a board ("DailyDancePoint" ...); empty outside the enumeration.
std::string leaderBoardName(LeaderBoardCategory category);

// The games service's identifiers of the game's leaderboards (per build).
struct GooglePlayGameServicesIDs {
  static constexpr const char* leaderboard_daily_dance_point = "CgkI5dTnq9sVEAIQAQ";
  static constexpr const char* leaderboard_total_dance_point = "CgkI5dTnq9sVEAIQAg";
  static constexpr const char* leaderboard_total_business_day = "CgkI5dTnq9sVEAIQAw";
};

class SocialHelper : public GenericSingleton<SocialHelper> {
 public:
  static constexpr const char* kTypeName = "SocialHelper";
  // Where the games service publishes its scopes (per build, with the client's configuration).
  static constexpr const char* kScopeHost = "https://www.googleapis.com/";
  // How long the profile waits for the service to know the player's e-mail address.
  static constexpr double kProfileWaitSeconds = 10;

  // Builds the client configuration and sets up the default service with it.
  void awake() override;
  void update() override;

  // Replaces the games service (the phone builds' client, or a test's); it is set up with the
  // configuration made at creation.
  void setService(std::shared_ptr<GamesService> service);
  GamesService* service() const { return mService.get(); }

  // The device's name with '/', '.', '#', '$', '[' and ']' replaced by '_'.
  static std::string cleanDeviceName(std::string name);
  // The leaderboard id of a category; empty outside the enumeration.
  static std::string leaderboardId(LeaderBoardCategory category);

  // Reports (success, server auth code), or off Android (true, the cleaned device name).
  engine::Routine SignIn(std::function<void(bool, std::string)> resultCallback);
  void SignOut();
  // Reports (e-mail address, display name); off Android the dummy pair. On Android it waits for
  // the service to know the address, at most kProfileWaitSeconds, then reports two empty texts.
  engine::Routine getUserProfile(std::function<void(std::string, std::string)> userProfile);
  // Opens the screen of all leaderboards.
  void showLeaderboard();
  // Posts `value` to the category's board; nothing waits for the answer.
  void postScoreToLeaderboard(LeaderBoardCategory category, std::int64_t value, std::function<void(bool)> resultCallback);

  // Opens the desktop's screen instead of the scene's LeaderboardScreen (a scene of its own).
  std::function<void()> openDesktopLeaderboard;
  // Opens the scene's own leaderboard screen; false when the scene has none. The screen sets it.
  static inline std::function<bool()> openSceneLeaderboard;

 private:
  GamesServiceConfiguration mConfiguration;
  std::shared_ptr<GamesService> mService;
};

}  // namespace game
