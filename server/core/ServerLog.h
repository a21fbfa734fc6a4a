// The backend logs through the shared log (common/Log.h): one line per event on stderr, which the
// server's program stamps with the UTC time. Secrets and tokens are never passed here; callers log
// account ids and user codes only.
#pragma once

#include "common/Log.h"

namespace dtserver {

using dt::logError;
using dt::logInfo;

}  // namespace dtserver
