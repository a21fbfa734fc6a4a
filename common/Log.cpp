/*
 * Writes log lines to standard error and, while a capture is alive, records them in it as well.
 * The three convenience calls all end in logLine, which takes the lock, records, then decides
 * whether to print. Captures form a stack: gCapture points at the innermost and each one remembers
 * the one it displaced.
 */
#include "common/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace dt {
namespace {

// Guards the globals below and the lines of every capture. It is not recursive, so code holding it
// must not log.
std::mutex gMutex;
LogCapture* gCapture = nullptr;
LogLevel gThreshold = LogLevel::Info;
bool gStamps = false;

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

const char* levelWord(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARNING";
    case LogLevel::Error: return "ERROR";
  }
  return "INFO";
}

// "2027-01-05T03:44:24.200Z": now, in UTC, to the millisecond.
std::string utcStamp() {
  const auto now = std::chrono::system_clock::now();
  // One millisecond count gives both the second and the fraction, so they always agree: 1500
  // becomes second 1 and .500.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buf[80];  // room for any int the fields could hold
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

}  // namespace

void logLine(LogLevel level, std::string_view text) {
  std::lock_guard lock(gMutex);
  // Relies on the order of LogLevel: with a threshold of Warning, Info is dropped while Warning
  // and Error print.
  bool echo = level >= gThreshold;
  if (gCapture) {
    // Recorded whatever the threshold, which limits printing only.
    gCapture->mLines.push_back({level, std::string(text)});
    echo = echo && gCapture->mEcho;
  }
  if (!echo) return;
  if (gStamps) {
    std::fprintf(stderr, "%s %s %.*s\n", utcStamp().c_str(), levelWord(level), static_cast<int>(text.size()), text.data());
  } else {
    // The explicit length is needed because a string_view may not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
  }
}

void logInfo(std::string_view text) { logLine(LogLevel::Info, text); }
void logWarning(std::string_view text) { logLine(LogLevel::Warning, text); }
void logError(std::string_view text) { logLine(LogLevel::Error, text); }

void setLogThreshold(LogLevel level) {
  std::lock_guard lock(gMutex);
  gThreshold = level;
}

void setLogStamps(bool on) {
  std::lock_guard lock(gMutex);
  gStamps = on;
}

LogCapture::LogCapture(bool echo) : mEcho(echo) {
  std::lock_guard lock(gMutex);
  mOuter = gCapture;
  gCapture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(gMutex);
  // Nested captures must end in reverse order of creation, or gCapture is left pointing at the
  // wrong one.
  gCapture = mOuter;
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(gMutex);
  // Copied under the lock, so the caller can walk the result while other threads log.
  return mLines;
}

int LogCapture::count(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(gMutex);
  int n = 0;
  for (const auto& line : mLines) {
    // An empty fragment is found in every text, so the default counts all lines at the level.
    if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

bool LogCapture::contains(std::string_view fragment) const {
  std::lock_guard lock(gMutex);
  for (const auto& line : mLines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::clear() {
  std::lock_guard lock(gMutex);
  mLines.clear();
}

}  // namespace dt
