/*
 * Turns HTTP requests into calls on the account, tree, coupon, leaderboard and version services,
 * and their results back into responses. The constructor builds a route table, and the first route
 * that matches a request decides who answers it. Ordinary handlers fill a Response and return a
 * Status, while a route with later passes both to a callback; either way finished() replaces a
 * failed answer with a JSON error and records the metrics. Handlers that act for a player call
 * caller() first, before they look at path or body. The services share one store.
 */
#include "server/http/HttpApi.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>

#include "server/core/ServerLog.h"
#include "server/http/Server.h"
#include "server/tree/JsonTree.h"

namespace dtserver {
namespace {

using nlohmann::json;
using Request = HttpRequest;
using Response = HttpResponse;

void sendJson(Response& res, const json& body) {
  res.status = 200;
  res.setBody(dumpJson(body), "application/json");
}

void sendText(Response& res, std::string text) {
  res.status = 200;
  res.setBody(std::move(text), "text/plain; charset=utf-8");
}

Result<json> jsonBody(const Request& req, bool memberPaths = false) { return parseJsonValue(req.body, memberPaths); }

// The tree path of a request target "/db/<path>?…", taken before any decoding so that an
// encoded '/' inside a key stays a forbidden character instead of splitting the key.
Result<TreePath> treePathOf(const Request& req) {
  std::string_view target = req.path;
  if (target.size() < 3 || target.substr(0, 3) != "/db") return badRequest("not a tree path");
  target.remove_prefix(3);
  // The /db route matches by bare prefix, so "/dbx" gets this far and leaves "x"; it is refused
  // here as an unknown function. "/db" itself leaves an empty path for parseTreePath.
  if (!target.empty() && target[0] != '/') return Status::error(Code::NotFound, "no such function");
  return parseTreePath(target);
}

// "/leaderboard/<category>" (the route holds one key there).
std::string leaderboardCategory(const Request& req) {
  // Relies on the Segment match having proved that the path is longer than the prefix; substr
  // throws when the start lies past the end.
  return percentDecode(std::string_view(req.path).substr(std::string_view("/leaderboard/").size()));
}

json rewardsJson(const Rewards& r) {
  return json{{"Celeb", r.celeb}, {"Change", r.change}, {"Refresh", r.refresh}, {"Ban", r.ban}};
}

}  // namespace

// Conflict shares 503 with Unavailable, so writeFailure() gives both a Retry-After and counts both
// as database errors. A value outside the listed codes ends in 500.
int httpStatusOf(Code code) {
  switch (code) {
    case Code::Ok: return 200;
    case Code::BadRequest: return 400;
    case Code::Unauthorized: return 401;
    case Code::Forbidden: return 403;
    case Code::NotFound: return 404;
    case Code::TooManyRequests: return 429;
    case Code::Conflict:
    case Code::Unavailable: return 503;
    case Code::Failed:
    case Code::Internal: return 500;
  }
  return 500;
}

// mTree is built on mQuotas, and C++ initialises members in the order the class declares them, so
// mQuotas has to be declared first. The routes come last and hold this, so the object must stay at
// its address.
HttpApi::HttpApi(Store& store, const ServerConfig& config)
    : mStore(store),
      mNow(config.now),
      mTrustForwardedFor(config.trustForwardedFor),
      mAccounts(store, config.now, config.limits),
      mQuotas(config.quotas, config.now),
      mTree(store, mQuotas),
      mCoupons(store, config.now, config.reservationTtlMs),
      mBoards(store, config.now),
      mVersions(store) {
  installRoutes();
}

void HttpApi::writeFailure(const Status& st, Response& res) {
  res.status = httpStatusOf(st.code());
  if (st.code() == Code::Unauthorized) res.setHeader("WWW-Authenticate", "Bearer");
  if (st.code() == Code::TooManyRequests) res.setHeader("Retry-After", "60");
  if (res.status == 503) {
    res.setHeader("Retry-After", "1");
    mMetrics.databaseError();
  }
  // The details of a server-side failure (database hosts, SQL) go to the log, not to the client.
  std::string shown = st.message();
  // Below 500 the status message goes to the client as it is, so services must word those messages
  // for the client. From 500 up it is logged and a fixed text is shown.
  if (res.status >= 500) {
    logError("request failed: " + st.message());
    shown = res.status == 503 ? "the database is unavailable; try again" : "the server failed";
  }
  res.setBody(dumpJson(json{{"error", shown}}), "application/json");
}

// The first match in registration order wins. The pointer leads into mRoutes and could dangle once
// another route is added, so routes belong in installRoutes(), before any request is served.
const HttpApi::Route* HttpApi::findRoute(const Request& req) const {
  const std::string_view method = req.method == "HEAD" ? std::string_view("GET") : std::string_view(req.method);
  const std::string_view path = req.path;
  for (const Route& r : mRoutes) {
    if (r.method != method) continue;
    const bool under = path.substr(0, r.pattern.size()) == r.pattern;
    switch (r.match) {
      case Match::Exact:
        if (path == r.pattern) return &r;
        break;
      case Match::Prefix:
        if (under) return &r;
        break;
      case Match::Segment:
        // Needs exactly one non-empty segment after the pattern: "/leaderboard/x" matches,
        // "/leaderboard/" and "/leaderboard/x/y" do not.
        if (under && path.size() > r.pattern.size() && path.find('/', r.pattern.size()) == std::string_view::npos)
          return &r;
        break;
    }
  }
  return nullptr;
}

// True for /date, which reads only the clock, and for an unmatched path, which gets a site answer
// or a 404.
bool HttpApi::answersAtOnce(const Request& req) const {
  const Route* route = findRoute(req);
  return !route || route->fn == Fn::Date;
}

// Leaves Route::later empty, which is what sends the route through answerNow().
void HttpApi::addRoute(std::string method, std::string pattern, Match match, Fn fn, Handler handler) {
  mRoutes.push_back(Route{std::move(method), std::move(pattern), match, fn, std::move(handler)});
}

// Blocking form of handleThen(). The promise lives in this frame and the reply refers to it, which
// holds because get() waits for the reply. A later handler that neither finishes nor throws would
// leave this waiting for good.
HttpResponse HttpApi::handle(const Request& req) {
  const Route* route = findRoute(req);
  if (!route || !route->later) return answerNow(route, req);
  std::promise<Response> answered;
  auto answer = answered.get_future();
  handleThen(req, [&answered](Response res) { answered.set_value(std::move(res)); });
  return answer.get();
}

// Routes without later are answered before this returns; for the others, reply runs on whichever
// thread calls finish. finish keeps this and the route pointer, so the object must outlive pending
// answers. Nothing here keeps req alive, so a later handler has to take what it needs before it
// returns.
void HttpApi::handleThen(const Request& req, Reply reply) {
  const Route* route = findRoute(req);
  if (!route || !route->later) return reply(answerNow(route, req));
  const auto start = std::chrono::steady_clock::now();
  // A handler that throws before it has finished still answers, once.
  auto once = std::make_shared<std::atomic<bool>>(false);
  auto finish = [this, route, start, once, reply = std::move(reply)](Status st, Response res) {
    // exchange returns the old value: the first call sees false and replies, a later one sees true
    // and does nothing. Without it, a handler that finishes and then throws would reply twice, and
    // the second set_value in handle() would throw. The flag is shared because finish is copied
    // into the handler.
    if (once->exchange(true)) return;
    reply(finished(route, std::move(st), std::move(res), start));
  };
  try {
    route->later(req, finish);
  } catch (const std::exception& e) {
    finish(internalError(std::string("unexpected failure: ") + e.what()), Response{});
  }
}

HttpResponse HttpApi::answerNow(const Route* route, const Request& req) {
  const auto start = std::chrono::steady_clock::now();
  Response res;
  // The site is asked only when no route matched, so a route hides a site file under the same
  // path. Its answer is complete, with no Status to turn into an error, and is counted here as
  // Other.
  if (!route && mSite && mSite->has(req.path)) {
    res = mSite->answer(req);
    mMetrics.record(Fn::Other, res.status, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return res;
  }
  Status st;
  try {
    // A known path with a method it has no route for ends here too: POST /date gets 404.
    st = route ? route->handler(req, res) : Status::error(Code::NotFound, "no such function");
  } catch (const std::exception& e) {
    st = internalError(std::string("unexpected failure: ") + e.what());
  }
  return finished(route, std::move(st), std::move(res), start);
}

HttpResponse HttpApi::finished(const Route* route, Status st, Response res, std::chrono::steady_clock::time_point start) {
  if (!st) {
    // Whatever the handler wrote before failing is dropped, so no half-built body or header goes
    // out with the error.
    res = Response{};
    writeFailure(st, res);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  mMetrics.record(route ? route->fn : Fn::Other, res.status, seconds);
  return res;
}

std::string HttpApi::clientAddress(const Request& req) const {
  const auto header = req.header("X-Forwarded-For");
  // The header counts only when the configuration trusts it. Of several entries the last is used,
  // and the connection's address stands in when none can be read.
  if (!mTrustForwardedFor || !header) return req.clientAddress;
  std::string last = forwardedClient(*header);
  return last.empty() ? req.clientAddress : last;
}

Result<std::string> HttpApi::caller(const Request& req) {
  return mAccounts.authenticate(req.headerValue("Authorization"));
}

void HttpApi::installRoutes() {
  auto bind = [this](Status (HttpApi::*m)(const Request&, Response&)) {
    return [this, m](const Request& q, Response& r) { return (this->*m)(q, r); };
  };
  auto get = [this](std::string path, Fn fn, Handler h) { addRoute("GET", std::move(path), Match::Exact, fn, std::move(h)); };
  get("/latestVersion", Fn::LatestVersion, bind(&HttpApi::latestVersion));
  get("/date", Fn::Date, bind(&HttpApi::date));
  get("/healthz", Fn::Healthz, bind(&HttpApi::healthz));
  get("/metrics", Fn::Metrics, [this](const Request&, Response& res) {
    res.status = 200;
    res.setBody(mMetrics.prometheusText() + mQuotas.metricsText() + mStore.metricsText(), "text/plain; version=0.0.4");
    return Status::ok();
  });
  addRoute("POST", "/auth/device", Match::Exact, Fn::AuthDevice, bind(&HttpApi::authDevice));
  get("/generateUniqueCode", Fn::GenerateUniqueCode, bind(&HttpApi::generateUniqueCode));
  get("/issueCoupon", Fn::IssueCoupon, [this](const Request& q, Response& r) { return coupon(q, r, false); });
  get("/confirmCoupon", Fn::ConfirmCoupon, [this](const Request& q, Response& r) { return coupon(q, r, true); });
  // The inner fn = fn makes a plain copy, because C++17 does not let a lambda capture a structured
  // binding directly.
  for (auto [method, fn] : {std::pair{"GET", Fn::DbGet}, {"PATCH", Fn::DbPatch}, {"DELETE", Fn::DbDelete}})
    addRoute(method, "/db", Match::Prefix, fn, [this, fn = fn](const Request& q, Response& r) { return tree(q, r, fn); });
  // A save is the server's main write: it is answered from the store's thread once durable.
  mRoutes.push_back(Route{"PUT", "/db", Match::Prefix, Fn::DbPut, nullptr,
                          [this](const Request& q, Finish finish) { putNode(q, std::move(finish)); }});
  addRoute("POST", "/leaderboard/", Match::Segment, Fn::LeaderboardPost, bind(&HttpApi::postScore));
  addRoute("GET", "/leaderboard/", Match::Segment, Fn::LeaderboardGet, bind(&HttpApi::board));
  addRoute("PUT", "/profile", Match::Exact, Fn::Profile, bind(&HttpApi::putProfile));
  get("/profile", Fn::Profile, bind(&HttpApi::getProfile));
}

Status HttpApi::latestVersion(const Request&, Response& res) {
  auto v = mVersions.latest();
  if (!v) return v.status();
  sendText(res, VersionService::answerText(*v));
  return Status::ok();
}

Status HttpApi::date(const Request&, Response& res) {
  sendText(res, formatIsoUtc(mNow()));
  return Status::ok();
}

Status HttpApi::healthz(const Request&, Response& res) {
  Status st = mStore.read([](Tx& tx) -> Status {
    auto r = tx.query("SELECT 1");
    return r ? Status::ok() : r.status();
  });
  // Any failure is turned into unavailable, so the probe sees 503 whatever code the store gave.
  if (!st) return unavailable("the health check found no database: " + st.message());
  sendText(res, "ok");
  return Status::ok();
}

Status HttpApi::authDevice(const Request& req, Response& res) {
  auto body = jsonBody(req);
  if (!body) return body.status();
  // The order matters: contains() and the index are reached only once the body is known to be an
  // object.
  if (!body->is_object() || !body->contains("deviceName") || !(*body)["deviceName"].is_string())
    return badRequest("the body must be {\"deviceName\": \"…\"}");
  auto account = mAccounts.createDevice((*body)["deviceName"].get<std::string>(), clientAddress(req));
  if (!account) return account.status();
  logInfo("new device account " + account->account);
  sendJson(res, json{{"account", account->account}, {"secret", account->secret}});
  return Status::ok();
}

Status HttpApi::generateUniqueCode(const Request& req, Response& res) {
  auto who = caller(req);
  if (!who) return who.status();
  auto code = mAccounts.generateUserCode(*who);
  if (!code) return code.status();
  sendText(res, *code);
  return Status::ok();
}

// Missing parameters and a foreign user code are refused before the attempt is counted, so they
// use up nothing. Counting comes before the coupon code is looked at, so malformed codes cost an
// attempt as well: with a limit of 3, the fourth issue in a minute gets 429. Confirms are not
// counted.
Status HttpApi::coupon(const Request& req, Response& res, bool confirming) {
  auto who = caller(req);
  if (!who) return who.status();
  if (!req.hasParam("couponCode") || !req.hasParam("userCode"))
    return badRequest("couponCode and userCode are needed");
  const std::string couponCode = req.param("couponCode");
  const std::string userCode = req.param("userCode");
  if (auto own = mAccounts.checkOwnsCode(*who, userCode); !own) return own;
  if (!confirming)
    if (auto limit = mAccounts.countCouponAttempt(*who); !limit) return limit;
  // A code nobody could have created is simply a wrong code to the player.
  if (!CouponService::checkCouponCode(couponCode)) {
    sendJson(res, json{{"code", "COUPON_WRONG_CODE"}});
    return Status::ok();
  }
  // An absent id and an empty one both mean none and skip the format check.
  const std::string redemptionId = req.hasParam("redemptionId") ? req.param("redemptionId") : "";
  if (!redemptionId.empty() && !CouponService::isRedemptionId(redemptionId))
    return badRequest("redemptionId must be 32 hexadecimal digits");
  auto answer = confirming ? mCoupons.confirm(couponCode, userCode, redemptionId)
                           : mCoupons.issue(couponCode, userCode, redemptionId);
  if (!answer) return answer.status();
  // Refusals such as COUPON_ALL_ISSUED arrive here as ordinary answers and go out with status 200.
  json out{{"code", answer->code}};
  if (answer->rewards) out["rewards"] = rewardsJson(*answer->rewards);
  sendJson(res, out);
  return Status::ok();
}

Status HttpApi::tree(const Request& req, Response& res, Fn op) {
  auto who = caller(req);
  if (!who) return who.status();
  auto path = treePathOf(req);
  if (!path) return path.status();
  switch (op) {
    case Fn::DbGet: {
      auto v = mTree.get(*who, *path);
      if (!v) return v.status();
      sendJson(res, *v);
      return Status::ok();
    }
    case Fn::DbPatch: {
      auto body = jsonBody(req, true);
      if (!body) return body.status();
      auto v = mTree.update(*who, *path, *body);
      if (!v) return v.status();
      sendJson(res, *v);
      return Status::ok();
    }
    case Fn::DbDelete: {
      if (auto st = mTree.remove(*who, *path); !st) return st;
      sendJson(res, nullptr);
      return Status::ok();
    }
    // PUT has its own route to putNode(), so reaching this means a route was bound to the wrong
    // handler.
    default: return internalError("not a tree operation");
  }
}

// Everything needed from req is read before setThen(), whose callback holds nothing but finish and
// may run after this function has returned. Every path through here must call finish, or the
// request stays unanswered.
void HttpApi::putNode(const Request& req, Finish finish) {
  auto who = caller(req);
  if (!who) return finish(who.status(), {});
  auto path = treePathOf(req);
  if (!path) return finish(path.status(), {});
  auto body = jsonBody(req);
  if (!body) return finish(body.status(), {});
  mTree.setThen(*who, *path, std::move(body.value()), [finish = std::move(finish)](Result<std::string> text) {
    if (!text) return finish(text.status(), {});
    Response res;
    res.status = 200;
    res.setBody(std::move(*text), "application/json");
    finish(Status::ok(), std::move(res));
  });
}

Status HttpApi::postScore(const Request& req, Response& res) {
  auto who = caller(req);
  if (!who) return who.status();
  const std::string category = leaderboardCategory(req);
  if (!LeaderboardService::isCategory(category)) return badRequest("unknown leaderboard category");
  auto body = jsonBody(req);
  if (!body) return body.status();
  if (!body->is_object() || !body->contains("value")) return badRequest("the body must be {\"value\": N}");
  const json& v = (*body)["value"];
  // JSON integers from 0 up are parsed as unsigned, so 9223372036854775808 would turn negative as
  // int64_t; the unsigned test catches it first. -1 fails the last test, and 5.0 is not an integer
  // at all.
  if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) ||
      v.get<int64_t>() < 0)
    return badRequest("value must be an integer from 0 to 2^63-1");
  if (auto st = mBoards.post(*who, category, v.get<int64_t>()); !st) return st;
  sendJson(res, json{{"ok", true}});
  return Status::ok();
}

Status HttpApi::board(const Request& req, Response& res) {
  auto who = caller(req);
  if (!who) return who.status();
  const std::string category = leaderboardCategory(req);
  std::string window = req.hasParam("window") ? req.param("window") : "all";
  if (window != "day" && window != "all") return badRequest("window must be day or all");
  int limit = 10;
  if (req.hasParam("limit")) {
    const std::string text = req.param("limit");
    // Three digits at most leaves 999 as the largest number, which stoi can hold, and the digit
    // test keeps out the signs and spaces that stoi would accept.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
      return badRequest("limit must be between 1 and 100");
    limit = std::stoi(text);
  }
  auto page = mBoards.top(*who, category, window == "day" ? BoardWindow::Day : BoardWindow::All, limit);
  if (!page) return page.status();
  json entries = json::array();
  for (const BoardEntry& e : page->entries)
    entries.push_back(json{{"rank", e.rank}, {"displayName", e.displayName}, {"value", e.value}});
  // me is null when the page has no entry for the caller. Both branches are spelled as json
  // because the conditional needs one type.
  json me = page->me ? json{{"rank", page->me->rank}, {"value", page->me->value}} : json(nullptr);
  sendJson(res, json{{"entries", entries}, {"me", me}});
  return Status::ok();
}

Status HttpApi::putProfile(const Request& req, Response& res) {
  auto who = caller(req);
  if (!who) return who.status();
  auto body = jsonBody(req);
  if (!body) return body.status();
  if (!body->is_object() || !body->contains("displayName") || !(*body)["displayName"].is_string())
    return badRequest("the body must be {\"displayName\": \"…\"}");
  if (auto st = mAccounts.setDisplayName(*who, (*body)["displayName"].get<std::string>()); !st) return st;
  // Answers with the name read back from the store, so the client sees what was kept.
  return getProfile(req, res);
}

Status HttpApi::getProfile(const Request& req, Response& res) {
  auto who = caller(req);
  if (!who) return who.status();
  auto name = mAccounts.displayName(*who);
  if (!name) return name.status();
  // The first star opens the Result and the second the optional name; without a name the field is
  // null, not left out.
  sendJson(res, json{{"displayName", *name ? json(**name) : json(nullptr)}});
  return Status::ok();
}

}  // namespace dtserver
