// The HTTP interface: routes, credentials, the mapping of a failure to its HTTP status and JSON
// error (in one place), and the metrics of every request. server/README.md is its contract.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/core/SvStatus.h"
#include "server/functions/AccountService.h"
#include "server/functions/CouponService.h"
#include "server/functions/LeaderboardService.h"
#include "server/functions/VersionService.h"
#include "server/http/HttpMessage.h"
#include "server/http/Metrics.h"
#include "server/http/StaticSite.h"
#include "server/tree/TreeService.h"

namespace dtserver {

// The HTTP status that answers a failure of this kind (the console answers with the same).
int httpStatusOf(Code code);

struct ServerConfig;

class HttpApi {
 public:
  using Handler = std::function<Status(const HttpRequest&, HttpResponse&)>;
  enum class Match { Exact, Prefix, Segment };  // "/date"; "/db" and below; "/leaderboard/<one key>"

  HttpApi(Store& store, const ServerConfig& config);
  // Answers one request: routing, the handler, the failure answer and the metrics. Safe to call
  // from many threads at once.
  HttpResponse handle(const HttpRequest& req);
  // True when the answer needs no database (the transport may answer it on its I/O thread).
  bool answersAtOnce(const HttpRequest& req) const;
  // More routes (tried after the game's own). HEAD is answered by the GET route.
  void addRoute(std::string method, std::string pattern, Match match, Fn fn, Handler handler);
  Metrics& metrics() { return mMetrics; }
  // The game's web site, answered for GET and HEAD of its files where no route matches.
  void setSite(std::shared_ptr<const StaticSite> site) { mSite = std::move(site); }

 private:
  struct Route {
    std::string method, pattern;
    Match match;
    Fn fn;
    Handler handler;
  };
  void installRoutes();
  const Route* findRoute(const HttpRequest& req) const;
  void writeFailure(const Status& st, HttpResponse& res);
  Result<std::string> caller(const HttpRequest& req);

  Status latestVersion(const HttpRequest& req, HttpResponse& res);
  Status date(const HttpRequest& req, HttpResponse& res);
  Status authDevice(const HttpRequest& req, HttpResponse& res);
  Status generateUniqueCode(const HttpRequest& req, HttpResponse& res);
  Status coupon(const HttpRequest& req, HttpResponse& res, bool confirming);
  Status tree(const HttpRequest& req, HttpResponse& res, Fn op);
  Status postScore(const HttpRequest& req, HttpResponse& res);
  Status board(const HttpRequest& req, HttpResponse& res);
  Status putProfile(const HttpRequest& req, HttpResponse& res);
  Status getProfile(const HttpRequest& req, HttpResponse& res);
  Status healthz(const HttpRequest& req, HttpResponse& res);

  std::string clientAddress(const HttpRequest& req) const;

  Store& mStore;
  NowFn mNow;
  bool mTrustForwardedFor;
  AccountService mAccounts;
  Quotas mQuotas;
  TreeService mTree;
  CouponService mCoupons;
  LeaderboardService mBoards;
  VersionService mVersions;
  Metrics mMetrics;
  std::vector<Route> mRoutes;
  std::shared_ptr<const StaticSite> mSite;
};

}  // namespace dtserver
