// The engine's failures are the shared Status and Result<T> (common/Status.h).
#pragma once

#include "common/Status.h"

namespace engine {

using dt::Code;
using dt::Result;
using dt::Status;

}  // namespace engine
