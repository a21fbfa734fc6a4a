// Expected failures travel as a Status or a Result<T> instead of exceptions, so every caller sees
// that an operation can fail: files, preferences, parsing and the network in the engine, and the
// backend's answers in the server, whose code tells the HTTP layer which answer a failure becomes.
// One type for both: the engine's failures carry Code::Failed unless they say more.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace dt {

enum class Code {
  Ok,
  Failed,           // a failure that names no kind of its own
  BadRequest,       // malformed input: 400
  Unauthorized,     // missing or wrong credential: 401
  Forbidden,        // another player's data or a path nobody may use: 403
  NotFound,         // 404
  TooManyRequests,  // a rate limit: 429
  Conflict,         // a concurrent transaction got in the way; the store retries it
  Unavailable,      // the database is down, locked or full: 503
  Internal,         // a fault of ours: 500
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status ok() { return {}; }
  static Status error(std::string message) { return Status(Code::Failed, std::move(message)); }
  static Status error(Code code, std::string message) { return Status(code, std::move(message)); }

  bool isOk() const { return mCode == Code::Ok; }
  explicit operator bool() const { return isOk(); }
  Code code() const { return mCode; }
  // The failure's message; empty for success.
  const std::string& message() const { return mMessage; }

 private:
  Status(Code code, std::string message) : mCode(code), mMessage(std::move(message)) {}
  Code mCode = Code::Ok;
  std::string mMessage;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : mValue(std::move(value)) {}          // NOLINT: implicit on purpose, like std::optional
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

}  // namespace dt
