// The start-up scene's controller: six stages, one after another behind the loading bar, take the
// game from launch to the board scene. Its stages leave their results in StartupFindings for the
// board scene: the player's permanent user code and the cloud copy of the player record.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Controls.h"
#include "game/progression/UserData.h"
#include "game/services/StartupFindings.h"

namespace game {

class SplashScene : public engine::Behaviour {
 public:
  static constexpr const char* version = "1.0.0-release.4+20";

  // Per-build settings: the pages the forced update opens. The desktop has no store: it opens the
  // game's own download page (the command line's --update-page).
  static constexpr const char* kDownloadPage = "https://dancetiles.game/download";
  static inline std::string storeWebPage = kDownloadPage;
  static inline std::string packageIdentifier = "com.dancetiles.game";
  static inline std::string iosStoreId = "1490000000";
  // The last notice the start-up showed ("title key / description key"), for a run that must say
  // where the start-up stopped.
  static inline std::string lastNotice;

  engine::Ref<engine::Slider> loadingBar;
  engine::Ref<engine::Text> statusText;
  // Where the start-up writes what it found, for the board scene (given by the scene builder).
  std::shared_ptr<StartupFindings> findings = std::make_shared<StartupFindings>();
  float loadingBarSpeed = 0.7f;
  // Without a player to press them (headless), the start-up's notices are confirmed as soon as
  // they are logged.
  bool confirmNoticesAtOnce = false;

  void start() override;

  // The stage entries.
  void NetworkCheck();
  void ServerTimeSynq();
  void VersionCheck();
  void LoginGooglePlay();
  void LoadSavedData();
  void LoadMainGame();

  using StageWork = std::function<engine::Routine(std::function<void(bool)>)>;
  engine::Routine SmoothLoadingSlider(float percentage, engine::Slider* slider, std::string text, engine::Text* uiText,
                                      StageWork preCallback, std::function<void()> postCallback);
  engine::Routine signIn(std::function<void(bool)> resultCallback);
  engine::Routine load(std::function<void(bool)> resultCallback);

  static bool parseVersionString(const std::string& versionString, int& majorNumber, int& minorNumber,
                                 int& maintenanceNumber, std::string& distributionIdentifier, int& distributionNumber,
                                 int& buildNumber);
  // A "latestVersion" answer: the latest build number and the force flag, or nothing when the
  // answer cannot be read (no separator, or a force flag that is neither true nor false).
  struct LatestVersion {
    int buildNumber = 0;
    bool force = false;
  };
  static std::optional<LatestVersion> parseLatestVersion(const std::string& body);

  void QuitGame();

  // The stage that runs (1 to 6), and whether a failure notice ended the start-up.
  int stage() const { return mStage; }
  bool failed() const { return mFailed; }

 private:
  engine::Routine networkCheck(std::function<void(bool)> done);
  engine::Routine serverTime(std::function<void(bool)> done);
  engine::Routine versionGate(std::function<void(bool)> done);
  engine::Routine loadScene();
  void showFailure(const char* titleKey, const char* descKey);

  int mStage = 0;
  bool mFailed = false;
};

}  // namespace game
