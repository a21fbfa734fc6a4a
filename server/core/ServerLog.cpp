/*
 * Sends each line to the installed sink, or to stderr when there is none, one at a time under a
 * mutex.
 */
#include "server/core/ServerLog.h"

#include <cstdio>
#include <mutex>

#include "server/core/Clock.h"

namespace dtserver {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

LogSink& sink() {
  static LogSink s;
  return s;
}

// The lock is held while the sink runs, so a sink must not log or call setLogSink itself: the
// mutex is not recursive.
void write(bool isError, std::string_view line) {
  std::lock_guard lock(sinkMutex());
  if (sink()) {
    sink()(isError, line);
    return;
  }
  std::string stamp = formatIsoUtc(systemNowMs());
  std::fprintf(stderr, "%s %s %.*s\n", stamp.c_str(), isError ? "ERROR" : "INFO", static_cast<int>(line.size()),
               line.data());
}

}  // namespace

void logInfo(std::string_view line) { write(false, line); }
void logError(std::string_view line) { write(true, line); }

void setLogSink(LogSink s) {
  std::lock_guard lock(sinkMutex());
  sink() = std::move(s);
}

}  // namespace dtserver
