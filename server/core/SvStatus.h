// Expected failures of the backend travel as the shared Status or Result<T> (common/Status.h);
// the code tells the HTTP layer which answer a failure becomes (one mapping, in the router).
#pragma once

#include <string>
#include <utility>

#include "common/Status.h"

namespace dtserver {

using dt::Code;
using dt::Result;
using dt::Status;

inline Status badRequest(std::string m) { return Status::error(Code::BadRequest, std::move(m)); }
inline Status forbidden(std::string m) { return Status::error(Code::Forbidden, std::move(m)); }
inline Status unavailable(std::string m) { return Status::error(Code::Unavailable, std::move(m)); }
inline Status internalError(std::string m) { return Status::error(Code::Internal, std::move(m)); }

}  // namespace dtserver
