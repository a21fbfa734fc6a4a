// A wait that lets a routine wait for an operation of the hosted account and database services,
// recording on its owner which operation is in flight.
#pragma once

#include <atomic>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"

namespace game {

// Cancels the operations that were issued with it (ours are issued without, see cancelOperation).
class CancellationTokenSource {
 public:
  void cancel() { mCancelled.store(true, std::memory_order_release); }
  bool isCancellationRequested() const { return mCancelled.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> mCancelled{false};
};

// What a waiting routine records on the service that owns the operation. Write-only: the owner
// decides what to keep.
class WaitForTaskCompletionReference {
 public:
  virtual ~WaitForTaskCompletionReference() = default;
  virtual void previousTask(std::shared_ptr<engine::TaskBase> task) = 0;
  virtual void inProcess(bool value) = 0;
  virtual void cancellationTokenSource(std::shared_ptr<CancellationTokenSource> source) = 0;
  virtual void cancelOperation() = 0;
};

template <class T>
class WaitForTaskCompletion : public engine::CustomWait {
 public:
  WaitForTaskCompletion(T* instance, std::shared_ptr<engine::TaskBase> task)
      : task(std::move(task)), instance(instance) {
    instance->previousTask(this->task);
    instance->inProcess(true);
  }

  // Once per frame: true while the operation runs. When it has ended (finished, cancelled or
  // faulted) the owner is told, a fault's text goes to the log, and the routine goes on to inspect
  // the task itself.
  bool keepWaiting() override {
    if (!task->isCompleted()) return true;
    instance->inProcess(false);
    instance->cancellationTokenSource(std::make_shared<CancellationTokenSource>());
    if (task->isFaulted()) engine::logInfo(task->error());
    return false;
  }

  std::shared_ptr<engine::TaskBase> task;
  T* instance;
};

}  // namespace game
