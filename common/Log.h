// The one log of the game, the engine and the server: plain lines for progress, warnings and error
// lines for failures. Lines go to standard error; the server's program stamps each with its UTC
// time and level (setLogStamps). Tests capture them with LogCapture to check what was reported.
// Secrets and tokens are never passed here: callers log account ids and user codes only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dt {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

void logInfo(std::string_view text);
void logWarning(std::string_view text);
void logError(std::string_view text);
void logLine(LogLevel level, std::string_view text);

// Silences standard-error output below `level` (the command-line tools keep their output clean).
void setLogThreshold(LogLevel level);
// Each line on standard error begins with its UTC time and its level ("2027-01-05T03:44:24.200Z
// ERROR …"), as a service's log is read; off, lines are plain (errors and warnings say so).
void setLogStamps(bool on);

// While alive, every line logged on any thread is also recorded here. Captures nest; the innermost
// one sees the lines. Lines still go to standard error only when `echo` is true.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // Number of lines at `level` whose text contains `fragment`.
  int count(LogLevel level, std::string_view fragment = {}) const;
  bool contains(std::string_view fragment) const;
  void clear();

 private:
  friend void logLine(LogLevel, std::string_view);
  LogCapture* mOuter;
  bool mEcho;
  std::vector<LogLine> mLines;
};

}  // namespace dt
