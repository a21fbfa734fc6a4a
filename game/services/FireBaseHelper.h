// The player's cloud account and the cloud copy of the player record. A service singleton; every
// wait for a database operation goes through WaitForTaskCompletion on this object.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/progression/UserData.h"
#include "game/base/GenericSingleton.h"
#include "game/services/WaitForTaskCompletion.h"
#include "game/services/sdk/CloudAuthentication.h"
#include "game/services/sdk/CloudDatabase.h"
#include "game/services/sdk/GameServer.h"

namespace game {

enum class DependencyStatus { Available, UnavailableOther };

class FireBaseHelper : public GenericSingleton<FireBaseHelper>, public WaitForTaskCompletionReference {
 public:
  static constexpr const char* kTypeName = "FireBaseHelper";
  // The time-out of the user-code function and of every tree and account call.
  static constexpr double kRequestSeconds = 10;
  // The dependency check on the desktop: the server answering /healthz.
  static constexpr double kHealthSeconds = 5;

  // The database the build talks to; without one every operation fails (and says so in the log).
  void setDatabase(std::shared_ptr<CloudDatabase> database) { mDatabase = std::move(database); }
  CloudDatabase* database() const { return mDatabase.get(); }
  // The phone builds' account service (none on the desktop).
  void setAuthentication(std::shared_ptr<CloudAuthentication> auth) { mAuthService = std::move(auth); }
  // The game's server: functions, the device account and (on the desktop) the tree.
  // Without a database of its own the helper uses the server's tree.
  void setServer(std::shared_ptr<GameServer> server);
  GameServer* server() const { return mServer.get(); }
  // Where a cloud record that cannot be read is kept for support.
  void setDataFolder(std::filesystem::path folder) { mDataFolder = std::move(folder); }
  // The phone builds' dependency check (the desktop asks the server's /healthz).
  std::function<std::shared_ptr<engine::Task<bool>>()> dependencyCheck;

  // "Dummy-" on every platform but Android, so development and iOS builds write separate nodes.
  static std::string platformPrefix();
  // The platform's child of "Users/<code>": "Android", "iOS" or "Dummy".
  static std::string platformKey();

  void initialize();
  bool inDependencyProcess() const { return mDependency->running.load(std::memory_order_acquire); }
  // Read only after inDependencyProcess() was seen false.
  DependencyStatus dependencyStatus() const { return mDependency->status; }

  engine::Routine SignOut();
  engine::Routine signInWithGooglePlayGameServices(std::string playGameServicesAuthCode,
                                                   std::function<void(bool, std::string)> resultCallback);
  // Off Android: the device account on the game's server, registered at the first sign-in, kept
  // in the data folder per server; reports (success, account id).
  engine::Routine signInWithDeviceAccount(std::string deviceName, std::function<void(bool, std::string)> resultCallback);
  engine::Routine updateUserProfile();
  engine::Routine getUserCode(std::string sessionId, std::function<void(bool, std::string)> resultCallback);
  engine::Routine setUserCode(std::string sessionId, std::function<void(bool, std::string)> resultCallback);
  // Reports (success, record, JSON text); a node that is absent or empty is a new record, and
  // `record` is absent when the answer cannot be read as a record.
  engine::Routine getPlayData(std::string userCode,
                              std::function<void(bool, std::optional<UserData>, std::string)> resultCallback);
  // Keeps the text of a cloud node that is no record in the data folder, for support.
  void keepUnreadableCloudCopy(const std::string& text);
  // Writes `playData` as the whole node "PlayData/<userCode>" and reports success. One write is
  // in flight at a time; a save meanwhile waits as the pending one (a newer save replaces it) and
  // hears the result of the write that carries it.
  engine::Routine setPlayData(std::string userCode, UserData playData, std::function<void(bool)> saveCallback);

  // WaitForTaskCompletionReference
  void previousTask(std::shared_ptr<engine::TaskBase> task) override { mPreviousTask = std::move(task); }
  void inProcess(bool value) override { mInProcess = value; }
  void cancellationTokenSource(std::shared_ptr<CancellationTokenSource> source) override {
    mCancellationTokenSource = std::move(source);
  }
  void cancelOperation() override;

  bool isInProcess() const { return mInProcess; }
  void onDestroy() override;

 private:
  struct CloudWrite {
    std::string userCode;
    UserData record;
    std::optional<bool> result;
    // Told in the frame the write's answer is seen, not a frame later by their own polling.
    std::vector<std::function<void(bool)>> waiters;
  };
  engine::Routine runWrites();
  void logAuthState();

  std::shared_ptr<CloudDatabase> mDatabase;
  std::shared_ptr<CloudAuthentication> mAuthService;
  std::shared_ptr<GameServer> mServer;
  std::filesystem::path mDataFolder;
  std::shared_ptr<engine::TaskBase> mPreviousTask;
  bool mInProcess = false;
  std::shared_ptr<CancellationTokenSource> mCancellationTokenSource = std::make_shared<CancellationTokenSource>();
  // Shared with the check's completion, which may run on the transport's thread after we are gone.
  struct DependencyState {
    DependencyStatus status = DependencyStatus::Available;
    std::atomic<bool> running{false};
  };
  std::shared_ptr<DependencyState> mDependency = std::make_shared<DependencyState>();
  std::shared_ptr<CloudWrite> mInFlight, mPending;
};

}  // namespace game
