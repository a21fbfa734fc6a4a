// The handle of an asynchronous operation of a hosted service (account, database, network): it
// completes on any thread; the main thread polls its flags once per frame. The result and error
// are written before the final state is published (release), and read after it is seen (acquire).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>

namespace engine {

enum class TaskStatus { Running, RanToCompletion, Canceled, Faulted };

class TaskBase {
 public:
  virtual ~TaskBase() = default;
  TaskStatus status() const { return mStatus.load(std::memory_order_acquire); }
  // Finished in any way: with a result, cancelled or faulted.
  bool isCompleted() const { return status() != TaskStatus::Running; }
  bool isCanceled() const { return status() == TaskStatus::Canceled; }
  bool isFaulted() const { return status() == TaskStatus::Faulted; }
  // The error's full text when faulted.
  const std::string& error() const { return mError; }
  std::string describe() const;

  void setCanceled() { publish(TaskStatus::Canceled); }
  void setError(std::string error) {
    mError = std::move(error);
    publish(TaskStatus::Faulted);
  }

 protected:
  void publish(TaskStatus s) {
    TaskStatus expected = TaskStatus::Running;
    mStatus.compare_exchange_strong(expected, s, std::memory_order_acq_rel);
  }

 private:
  std::atomic<TaskStatus> mStatus{TaskStatus::Running};
  std::string mError;
};

template <class T>
class Task : public TaskBase {
 public:
  void setResult(T value) {
    mResult = std::move(value);
    publish(TaskStatus::RanToCompletion);
  }
  // Only meaningful once completed without fault.
  const T& result() const { return mResult; }

 private:
  T mResult{};
};

template <>
class Task<void> : public TaskBase {
 public:
  void setResult() { publish(TaskStatus::RanToCompletion); }
};

template <class T>
using TaskPtr = std::shared_ptr<Task<T>>;

template <class T>
TaskPtr<T> makeTask() {
  return std::make_shared<Task<T>>();
}

inline std::string TaskBase::describe() const {
  switch (status()) {
    case TaskStatus::Running: return "Task(Running)";
    case TaskStatus::RanToCompletion: return "Task(RanToCompletion)";
    case TaskStatus::Canceled: return "Task(Canceled)";
    case TaskStatus::Faulted: return "Task(Faulted: " + mError + ")";
  }
  return "Task";
}

}  // namespace engine
