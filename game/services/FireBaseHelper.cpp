#include "game/services/FireBaseHelper.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {
namespace {
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

std::string FireBaseHelper::platformPrefix() {
  return engine::Engine::current().platform().kind == engine::RuntimePlatform::Android ? "" : "Dummy-";
}

engine::Routine FireBaseHelper::setPlayData(std::string userCode, UserData playData,
                                            std::function<void(bool)> saveCallback) {
  auto report = [&](bool ok) {
    if (saveCallback) saveCallback(ok);
  };
  if (blank(userCode)) {
    report(false);
    co_return;
  }
  if (!mDatabase) {
    engine::logError("SetRawJsonValueAsync encountered an error: no cloud database is configured");
    report(false);
    co_return;
  }
  auto task = mDatabase->setRawJsonValue(platformPrefix() + "PlayData/" + userCode, playData.toJson());
  co_await WaitForTaskCompletion<FireBaseHelper>(this, task);
  if (task->isCanceled()) {
    engine::logError("SetRawJsonValueAsync was canceled.");
    report(false);
  } else if (task->isFaulted()) {
    engine::logError("SetRawJsonValueAsync encountered an error: " + task->error());
    report(false);
  } else {
    engine::logInfo("Play data set asynchronously.");
    report(true);
  }
}

void FireBaseHelper::cancelOperation() {
  if (!mInProcess || !mCancellationTokenSource) return;
  engine::logInfo("*** Cancelling operation *** ... " + (mPreviousTask ? mPreviousTask->describe() : std::string("none")));
  mCancellationTokenSource->cancel();
  mCancellationTokenSource.reset();
}

}  // namespace game
