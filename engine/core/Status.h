// Expected failures (files, preferences, parsing, network) travel as a Status or a Result<T>
// instead of exceptions, so every caller sees that an operation can fail.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status ok() { return {}; }
  static Status error(std::string message) { return Status(std::move(message)); }

  bool isOk() const { return !mMessage.has_value(); }
  explicit operator bool() const { return isOk(); }
  // The failure's message; empty for success.
  const std::string& message() const {
    static const std::string kNone;
    return mMessage ? *mMessage : kNone;
  }

 private:
  explicit Status(std::string message) : mMessage(std::move(message)) {}
  std::optional<std::string> mMessage;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : mValue(std::move(value)) {}  // NOLINT: implicit on purpose, like std::optional
  Result(Status status) : mStatus(std::move(status)) {}  // NOLINT

  bool isOk() const { return mValue.has_value(); }
  explicit operator bool() const { return isOk(); }
  const Status& status() const { return mStatus; }
  const std::string& message() const { return mStatus.message(); }
  T& value() & { return *mValue; }
  const T& value() const& { return *mValue; }
  T&& value() && { return std::move(*mValue); }
  T* operator->() { return &*mValue; }
  const T* operator->() const { return &*mValue; }
  T& operator*() { return *mValue; }
  const T& operator*() const { return *mValue; }

 private:
  std::optional<T> mValue;
  Status mStatus;
};

}  // namespace engine
