// The backend's log: one line per event on stderr, with a UTC time stamp. Secrets and tokens are
// never passed here; callers log account ids and user codes only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dtserver {

void logInfo(std::string_view line);
void logError(std::string_view line);

// Tests and embedders may take the lines over (nullptr restores stderr).
using LogSink = std::function<void(bool isError, std::string_view line)>;
void setLogSink(LogSink sink);

}  // namespace dtserver
