/*
 * Sends log lines to standard error and to the innermost active capture. One mutex guards the
 * threshold, the capture chain and the recorded lines, so threads can log while another reads a
 * capture. A capture remembers the one active before it and puts it back when it ends, so captures
 * must end in reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex gMutex;
LogCapture* gCapture = nullptr;
LogLevel gThreshold = LogLevel::Info;

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

void logLine(LogLevel level, std::string_view text) {
  std::lock_guard lock(gMutex);
  // The threshold limits only the echo; a capture records lines below it too.
  bool echo = level >= gThreshold;
  if (gCapture) {
    gCapture->mLines.push_back({level, std::string(text)});
    echo = echo && gCapture->mEcho;
  }
  if (echo) {
    // A string_view need not end in a null character, so its length is passed as the precision.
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

LogCapture::LogCapture(bool echo) : mEcho(echo) {
  std::lock_guard lock(gMutex);
  mOuter = gCapture;
  gCapture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(gMutex);
  gCapture = mOuter;
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(gMutex);
  return mLines;
}

int LogCapture::count(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(gMutex);
  int n = 0;
  // An empty fragment is found in any text, so the default argument counts all lines of the level.
  for (const auto& line : mLines) {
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

}  // namespace engine
