// The operators' web console: a page (HTML, CSS and JavaScript built into the program) and the
// JSON calls behind it, on an address of its own that only operators reach. It does what the
// command line does: the published version, coupon campaigns, the leaderboards, a player looked
// up by user code, and the server's health and request counts.
//
// Sign-in takes an operator token and sets a session cookie (HttpOnly, SameSite=Strict, Secure
// under TLS). Every change is a POST that must carry the session's CSRF token in X-CSRF-Token,
// a JSON body, and no foreign Origin. Every operator action is logged with the operator's name.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/console/Operators.h"
#include "server/core/Clock.h"
#include "server/functions/CouponService.h"
#include "server/functions/LeaderboardService.h"
#include "server/functions/VersionService.h"
#include "server/http/HttpMessage.h"

namespace dtserver {

struct ConsoleConfig {
  bool tls = false;  // the console is served over HTTPS: cookies are Secure
  NowFn now;
  int64_t reservationTtlMs = 10 * 60 * 1000;
  // The game interface's metrics in the Prometheus text format (request counts by function).
  std::function<std::string()> metricsText;
  // Host names the console answers under besides its listen address (--console-name).
  std::vector<std::string> extraHostNames;
};

class Console {
 public:
  Console(Store& store, ConsoleConfig config);
  // Answers one request; safe to call from many threads at once.
  HttpResponse handle(const HttpRequest& req);
  // The address it listens on, once known: requests must name it (or an extra name) in Host.
  // Set before the first request.
  void setServedAddress(const std::string& host, int port);

  // Wrong sign-in tokens one address may send a minute before it is refused with 429.
  static constexpr int kSignInFailuresPerMinute = 10;

 private:
  struct Call;
  Status route(Call& call);
  Status signIn(Call& call);
  Status overview(Call& call);
  Status coupons(Call& call);
  Status createCoupon(Call& call, bool batch);
  Status player(Call& call);
  Status board(Call& call);
  bool servesHost(const HttpRequest& req) const;
  // Counts a wrong token from `address`; false once the address is over its limit. Logs the
  // refusals at most once a minute per address, with their count.
  void countFailedSignIn(const std::string& address);
  // The seconds an address over its limit must wait; 0 when it may try.
  int64_t signInWait(const std::string& address);

  Store& mStore;
  ConsoleConfig mConfig;
  int64_t mStartedMs;
  Operators mOperators;
  CouponService mCoupons;
  LeaderboardService mBoards;
  VersionService mVersions;
  std::vector<std::string> mHosts;  // accepted Host values (compared ignoring case)
  struct SignInFailures {
    int64_t windowStartMs = 0;
    int count = 0;        // wrong tokens in the window
    int64_t loggedMs = -1;  // when a refusal of this address was last logged
    int unlogged = 0;     // refusals since then
  };
  std::mutex mFailuresMutex;
  std::unordered_map<std::string, SignInFailures> mFailures;
};

}  // namespace dtserver
