// The device's key-value preferences: typed values kept in memory and stored in one file of the
// player's data folder, written behind on a worker thread so that a save costs the game's frame
// almost nothing while a crash at any moment still leaves the old or the new file whole.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Status.h"
#include "engine/prefs/PrefsFormat.h"

namespace engine {

class Preferences {
 public:
  static constexpr std::string_view kFileName = "prefs.txt";

  // Keeps its file in `folder`, which must exist before the first write (see DataFolder).
  // Nothing is read until open().
  explicit Preferences(const std::filesystem::path& folder);
  // Waits until every save handed over is on the disk (see flush); unsaved changes are dropped.
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Replaces the contents with the file's. A missing file gives empty preferences. A damaged file
  // is renamed to "<file>.damaged-<UTC time>" (never written over), reported with one error line,
  // every line of it that can be read is kept, and those keys are saved to a fresh file.
  // Returns an error only when the file exists but cannot be read (the contents stay empty) or is
  // damaged and cannot be set aside (its readable keys are kept): then no write will replace it,
  // and save and flush report the error.
  Status open();

  const std::filesystem::path& filePath() const { return mFile; }
  // Where the last open() put a damaged file; empty when it found none.
  std::filesystem::path damagedCopy() const;

  // Reading a missing key, or one holding another type, gives `defaultValue`. A set replaces the
  // key's value and type. Changes stay in memory until save().
  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Hands a snapshot of the current contents to the writer. It returns at once unless the previous
  // snapshot is still being written, which it waits for first, so that after a crash the file
  // holds the last save or the one before it. A failed write logs an error line and is tried again
  // with the next save or flush.
  void save();

  // Blocks until every snapshot handed over is on the disk; a snapshot whose write had failed is
  // tried once more. Returns the result of the last write: an error when the contents last handed
  // over are not durable.
  Status flush();

  // Called after every write that reached the file, on the thread that wrote it (the browser
  // copies its file system to the page's lasting storage then).
  std::function<void()> afterWrite;

 private:
  using Lock = std::unique_lock<std::mutex>;
  void set(std::string_view key, PrefValue value);
  void handOver(std::string text);
  void writerLoop();
  Status write(const std::string& text);

  const std::filesystem::path mFile;

  mutable std::mutex mValuesMutex;  // guards the values and the damaged copy's path
  PrefMap mValues;
  std::filesystem::path mDamagedCopy;

  std::mutex mWriteMutex;  // guards everything below; the writer holds it only between writes
  std::condition_variable mWork;  // a snapshot is pending, or the writer must stop
  std::condition_variable mIdle;  // the writer finished a write
  std::optional<std::string> mPending;    // handed over, not yet taken by the writer
  std::optional<std::string> mUnwritten;  // taken, but its write failed; retried by flush
  bool mWriting = false;
  bool mStop = false;
  std::optional<std::string> mBlocked;  // why no write may replace the file, when it may not
  Status mLastWrite;
  std::thread mWriter;
};

}  // namespace engine
