// The engine's log is the shared one (common/Log.h).
#pragma once

#include "common/Log.h"

namespace engine {

using dt::LogCapture;
using dt::LogLevel;
using dt::LogLine;
using dt::logError;
using dt::logInfo;
using dt::logLine;
using dt::logWarning;
using dt::setLogThreshold;

}  // namespace engine
