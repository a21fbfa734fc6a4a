// The operators who may use the web console: each has a name and a token, shown once when the
// operator is created and kept only as its SHA-256 (the token is 256 random bits, so a slow hash
// would add nothing). A sign-in opens a session, also kept hashed, with the CSRF token its page
// must send back with every change. Sessions live in the database, so any instance serves them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/core/Clock.h"
#include "server/core/SvStatus.h"
#include "server/store/Store.h"

namespace dtserver {

struct OperatorSession {
  std::string id;    // the cookie's value; only its hash is stored
  std::string csrf;  // sent back by the page with every POST
  std::string name;  // the operator
};

class Operators {
 public:
  static constexpr int64_t kSessionMs = 12LL * 60 * 60 * 1000;

  Operators(Store& store, NowFn now) : mStore(store), mNow(std::move(now)) {}

  // A new operator; answers the token (shown once). A name is 1 to 64 of [A-Za-z0-9._-].
  Result<std::string> create(const std::string& name);
  // Removes the operator and ends every session of theirs.
  Status remove(const std::string& name);
  Result<std::vector<std::string>> names();

  // The operator whose token this is (Unauthorized otherwise).
  Result<std::string> authenticate(const std::string& token);
  Result<OperatorSession> startSession(const std::string& name);
  // The live session with this cookie value (Unauthorized when unknown, ended or expired).
  Result<OperatorSession> session(const std::string& id);
  Status endSession(const std::string& id);

  static bool isName(const std::string& name);

 private:
  Store& mStore;
  NowFn mNow;
};

}  // namespace dtserver
