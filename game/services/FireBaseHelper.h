// The player's cloud account and the cloud copy of the player record. A service singleton; every
// wait for a database operation goes through WaitForTaskCompletion on this object.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "game/progression/UserData.h"
#include "game/services/GenericSingleton.h"
#include "game/services/WaitForTaskCompletion.h"
#include "game/services/sdk/CloudDatabase.h"

namespace game {

class FireBaseHelper : public GenericSingleton<FireBaseHelper>, public WaitForTaskCompletionReference {
 public:
  static constexpr const char* kTypeName = "FireBaseHelper";

  // The database the build talks to; without one every operation fails (and says so in the log).
  void setDatabase(std::shared_ptr<CloudDatabase> database) { mDatabase = std::move(database); }
  CloudDatabase* database() const { return mDatabase.get(); }

  // "Dummy-" on every platform but Android, so development and iOS builds write separate nodes.
  static std::string platformPrefix();

  // Writes `playData` as the whole node "PlayData/<userCode>" and reports success.
  engine::Routine setPlayData(std::string userCode, UserData playData, std::function<void(bool)> saveCallback);

  // WaitForTaskCompletionReference
  void previousTask(std::shared_ptr<engine::TaskBase> task) override { mPreviousTask = std::move(task); }
  void inProcess(bool value) override { mInProcess = value; }
  void cancellationTokenSource(std::shared_ptr<CancellationTokenSource> source) override {
    mCancellationTokenSource = std::move(source);
  }
  void cancelOperation() override;

  bool isInProcess() const { return mInProcess; }

 private:
  std::shared_ptr<CloudDatabase> mDatabase;
  std::shared_ptr<engine::TaskBase> mPreviousTask;
  bool mInProcess = false;
  std::shared_ptr<CancellationTokenSource> mCancellationTokenSource = std::make_shared<CancellationTokenSource>();
};

}  // namespace game
