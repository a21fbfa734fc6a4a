// The HTTP interface: routes, credentials, the mapping of a failure to its HTTP status and JSON
// error (in one place), and the metrics of every request. server/README.md is its contract.
#pragma once

#include <chrono>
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
  // A handler that answers later, through `finish`, from whichever thread its work ends on.
  using Finish = std::function<void(Status, HttpResponse)>;
  using LaterHandler = std::function<void(const HttpRequest&, Finish finish)>;
  using Reply = std::function<void(HttpResponse)>;
  enum class Match { Exact, Prefix, Segment };  // "/date"; "/db" and below; "/leaderboard/<one key>"

  HttpApi(Store& store, const ServerConfig& config);
  // Answers one request: routing, the handler, the failure answer and the metrics. Safe to call
  // from many threads at once.
  HttpResponse handle(const HttpRequest& req);
  // The same, answering through `reply`: at once for most requests, and from the store's own
  // thread for a save, so that no thread waits for its flush. The request need not outlive the call.
  void handleThen(const HttpRequest& req, Reply reply);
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
    LaterHandler later;  // instead of `handler`, where set
  };
  void installRoutes();
  const Route* findRoute(const HttpRequest& req) const;
  void writeFailure(const Status& st, HttpResponse& res);
  HttpResponse answerNow(const Route* route, const HttpRequest& req);
  // Maps a failure to its answer and counts the request, as every answer is.
  HttpResponse finished(const Route* route, Status st, HttpResponse res, std::chrono::steady_clock::time_point start);
  void putNode(const HttpRequest& req, Finish finish);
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
