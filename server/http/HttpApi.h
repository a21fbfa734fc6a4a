// The HTTP interface: routes, credentials, the mapping of a failure to its HTTP status and JSON
// error (in one place), and the metrics of every request. server/README.md is its contract.
#pragma once

#include <functional>
#include <string>

#include "server/core/SvStatus.h"
#include "server/functions/AccountService.h"
#include "server/functions/CouponService.h"
#include "server/functions/LeaderboardService.h"
#include "server/functions/VersionService.h"
#include "server/http/Metrics.h"
#include "server/tree/TreeService.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace dtserver {

struct ServerConfig;

class HttpApi {
 public:
  HttpApi(Store& store, const ServerConfig& config);
  void install(httplib::Server& http);
  Metrics& metrics() { return mMetrics; }

 private:
  using Body = std::function<Status(const httplib::Request&, httplib::Response&)>;
  // Wraps a handler with timing, metrics and the failure answer.
  std::function<void(const httplib::Request&, httplib::Response&)> route(Fn fn, Body body);
  void writeFailure(const Status& st, httplib::Response& res);
  Result<std::string> caller(const httplib::Request& req);

  Status latestVersion(const httplib::Request& req, httplib::Response& res);
  Status date(const httplib::Request& req, httplib::Response& res);
  Status authDevice(const httplib::Request& req, httplib::Response& res);
  Status generateUniqueCode(const httplib::Request& req, httplib::Response& res);
  Status coupon(const httplib::Request& req, httplib::Response& res, bool confirming);
  Status tree(const httplib::Request& req, httplib::Response& res, Fn op);
  Status postScore(const httplib::Request& req, httplib::Response& res);
  Status board(const httplib::Request& req, httplib::Response& res);
  Status putProfile(const httplib::Request& req, httplib::Response& res);
  Status getProfile(const httplib::Request& req, httplib::Response& res);
  Status healthz(const httplib::Request& req, httplib::Response& res);

  std::string clientAddress(const httplib::Request& req) const;

  Store& mStore;
  NowFn mNow;
  bool mTrustForwardedFor;
  AccountService mAccounts;
  TreeService mTree;
  CouponService mCoupons;
  LeaderboardService mBoards;
  VersionService mVersions;
  Metrics mMetrics;
};

}  // namespace dtserver
