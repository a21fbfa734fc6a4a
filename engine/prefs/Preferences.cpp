#include "engine/prefs/Preferences.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"

namespace engine {
namespace {

// "20261222T231645Z": sorts by time and is safe in a file name.
std::string utcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

template <class T>
T getAs(const PrefMap& values, std::string_view key, T defaultValue) {
  const auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return defaultValue;
}

}  // namespace

namespace {
// In the browser a write goes to the page's memory and costs next to nothing: it is done at once,
// on the caller's thread, and the page copies it to its lasting storage afterwards.
#if defined(__EMSCRIPTEN__)
constexpr bool kWriteBehind = false;
#else
constexpr bool kWriteBehind = true;
#endif
}  // namespace

Preferences::Preferences(const std::filesystem::path& folder) : mFile(folder / kFileName) {
  if (kWriteBehind) mWriter = std::thread([this] { writerLoop(); });
}

Preferences::~Preferences() {
  if (Status s = flush(); !s) {
    logError("preferences: leaving with unsaved changes: " + s.message());
  }
  {
    std::lock_guard lock(mWriteMutex);
    mStop = true;
  }
  mWork.notify_one();
  if (mWriter.joinable()) mWriter.join();
}

Status Preferences::open() {
  // Earlier snapshots must not land on top of what we are about to read.
  (void)flush();
  Result<std::optional<std::string>> read = DurableFile::read(mFile);
  if (!read) {
    const std::string why = read.message() + "; it will not be written over";
    logError("preferences: " + why);
    {
      std::lock_guard lock(mValuesMutex);
      mValues.clear();
      mDamagedCopy.clear();
    }
    std::lock_guard lock(mWriteMutex);
    mBlocked = why;
    return Status::error(why);
  }
  {
    std::lock_guard lock(mWriteMutex);
    mBlocked.reset();
  }
  PrefsParseResult parsed = read->has_value() ? parsePrefs(**read) : PrefsParseResult{};
  std::filesystem::path aside;
  if (parsed.damaged()) {
    Result<std::filesystem::path> moved = DurableFile::setAside(mFile, ".damaged-" + utcStamp());
    if (!moved) {
      const std::string why = "damaged file " + mFile.string() + " (" + parsed.firstProblem +
                              ") could not be kept aside: " + moved.message() +
                              "; it will not be written over";
      logError("preferences: " + why);
      {
        std::lock_guard lock(mValuesMutex);
        mValues = std::move(parsed.values);
        mDamagedCopy.clear();
      }
      std::lock_guard lock(mWriteMutex);
      mBlocked = why;
      return Status::error(why);
    }
    aside = moved.value();
    logError("preferences: " + mFile.string() + " is damaged (" + parsed.firstProblem +
             "; unreadable lines: " + std::to_string(parsed.damagedLines) + "); kept aside as " +
             aside.string() + "; keys recovered: " + std::to_string(parsed.values.size()));
  }
  {
    std::lock_guard lock(mValuesMutex);
    mValues = std::move(parsed.values);
    mDamagedCopy = aside;
  }
  // The keys read from a damaged file go to a whole file at once, so they survive even if the
  // game never saves again.
  if (!aside.empty()) save();
  return Status::ok();
}

std::filesystem::path Preferences::damagedCopy() const {
  std::lock_guard lock(mValuesMutex);
  return mDamagedCopy;
}

int Preferences::getInt(std::string_view key, int defaultValue) const {
  std::lock_guard lock(mValuesMutex);
  return getAs<int>(mValues, key, defaultValue);
}

float Preferences::getFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mValuesMutex);
  return getAs<float>(mValues, key, defaultValue);
}

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mValuesMutex);
  const auto it = mValues.find(key);
  if (it != mValues.end()) {
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

void Preferences::setInt(std::string_view key, int value) { set(key, value); }
void Preferences::setFloat(std::string_view key, float value) { set(key, value); }
void Preferences::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
}

void Preferences::set(std::string_view key, PrefValue value) {
  std::lock_guard lock(mValuesMutex);
  const auto it = mValues.find(key);
  if (it != mValues.end()) {
    it->second = std::move(value);
  } else {
    mValues.emplace(std::string(key), std::move(value));
  }
}

bool Preferences::hasKey(std::string_view key) const {
  std::lock_guard lock(mValuesMutex);
  return mValues.find(key) != mValues.end();
}

void Preferences::deleteKey(std::string_view key) {
  std::lock_guard lock(mValuesMutex);
  const auto it = mValues.find(key);
  if (it != mValues.end()) mValues.erase(it);
}

void Preferences::deleteAll() {
  std::lock_guard lock(mValuesMutex);
  mValues.clear();
}

void Preferences::save() {
  std::string text;
  {
    std::lock_guard lock(mValuesMutex);
    text = formatPrefs(mValues);
  }
  handOver(std::move(text));
}

Status Preferences::write(const std::string& text) {
  Status result = mBlocked ? Status::error(*mBlocked) : DurableFile::replace(mFile, text);
  if (!result) logError("preferences: save failed: " + result.message());
  if (result && afterWrite) afterWrite();
  return result;
}

void Preferences::handOver(std::string text) {
  if (!kWriteBehind) {
    Lock lock(mWriteMutex);
    mLastWrite = write(text);
    if (mLastWrite) {
      mUnwritten.reset();
    } else {
      mUnwritten = std::move(text);
    }
    return;
  }
  {
    Lock lock(mWriteMutex);
    // The previous save must be on the disk before this one is handed over, so that after a crash
    // the file holds the last save or the one before it, never an older one. Between a player's
    // turns the writer is long done and this costs nothing; only a game played faster than the
    // disk (a headless run) waits here.
    mIdle.wait(lock, [this] { return !mPending && !mWriting; });
    mPending = std::move(text);
    // A newer snapshot makes the failed one obsolete: it is what a retry would write now.
    mUnwritten.reset();
  }
  mWork.notify_one();
}

Status Preferences::flush() {
  Lock lock(mWriteMutex);
  if (!kWriteBehind) {
    if (mUnwritten) {
      mLastWrite = write(*mUnwritten);
      if (mLastWrite) mUnwritten.reset();
    }
    return mLastWrite;
  }
  if (!mPending && !mWriting && mUnwritten) {
    mPending = std::move(mUnwritten);
    mUnwritten.reset();
    mWork.notify_one();
  }
  mIdle.wait(lock, [this] { return !mPending && !mWriting; });
  return mLastWrite;
}

void Preferences::writerLoop() {
  Lock lock(mWriteMutex);
  for (;;) {
    mWork.wait(lock, [this] { return mPending || mStop; });
    if (!mPending) return;  // stopping, and everything handed over has been tried
    std::string text = std::move(*mPending);
    mPending.reset();
    mWriting = true;
    const std::optional<std::string> blocked = mBlocked;
    lock.unlock();

    Status result = blocked ? Status::error(*blocked) : DurableFile::replace(mFile, text);
    if (!result) logError("preferences: save failed: " + result.message());
    if (result && afterWrite) afterWrite();

    lock.lock();
    mWriting = false;
    mLastWrite = result;
    if (!result && !mPending) mUnwritten = std::move(text);
    mIdle.notify_all();
  }
}

}  // namespace engine
