/*
 * Serves the operators' web console: the page and its files, and a JSON interface behind a
 * sign-in. A request enters at handle, which checks the host name and passes a Call to route;
 * route settles the session, the token and the body, then hands over to one method per path. Those
 * methods write a success into the Call's response and return a Status, and handle turns a failed
 * Status into the error reply. The services for operators, coupons, leaderboards and versions
 * share one store. Failed sign-ins are counted per address under a mutex of their own.
 */
#include "server/console/Console.h"

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/console/ConsoleAssets.h"
#include "server/core/Crypto.h"
#include "server/core/ServerLog.h"
#include "server/http/HttpApi.h"
#include "server/tree/JsonTree.h"

namespace dtserver {
namespace {

using nlohmann::json;

// Under TLS the cookies carry the __Host- prefix: a browser then takes them only from this
// secure origin, so a page on another port of the host cannot set one of that name.
std::string sessionCookie(bool tls) { return tls ? "__Host-dt_console" : "dt_console"; }
// The sign-in cookie has a name of its own, so loading the page again does not overwrite the
// cookie of a running session.
std::string presignCookie(bool tls) { return tls ? "__Host-dt_console_presign" : "dt_console_presign"; }

// Every value of the cookie `name` the request carries, in order: a page elsewhere on the host
// may have set one of the same name beside ours, and it comes first.
std::vector<std::string> cookies(const HttpRequest& req, std::string_view name) {
  // Returns copies, since the views used while parsing point into the request's header text.
  // Callers must try each value in turn rather than trust the first.
  std::vector<std::string> out;
  for (const auto& [k, v] : req.headers) {
    if (!equalsIgnoreCase(k, "Cookie")) continue;
    std::string_view rest = v;
    while (!rest.empty()) {
      // Cuts one "name=value" part off the front. With "a=1; dt_console=xyz" the first round takes
      // "a=1" and leaves " dt_console=xyz", whose leading space is then stripped. Without a
      // further semicolon the rest becomes empty, which ends the loop.
      size_t semi = rest.find(';');
      std::string_view part = rest.substr(0, semi);
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      // The first '=' splits name from value, so a value that itself contains '=' stays whole. A
      // part without '=' is skipped.
      size_t eq = part.find('=');
      if (eq != std::string_view::npos && part.substr(0, eq) == name) out.emplace_back(part.substr(eq + 1));
    }
  }
  return out;
}

// A NULL column becomes an empty string, so the page can tell "no date" from a time of 0.
std::string optDate(const Cell& c) { return c ? formatIsoUtc(cellInt(c)) : ""; }

// A missing start or expiry is sent as null and not as an empty string, unlike the dates of
// optDate.
json termsJson(const CampaignTerms& t) {
  return json{{"Celeb", t.rewards.celeb},
              {"Change", t.rewards.change},
              {"Refresh", t.rewards.refresh},
              {"Ban", t.rewards.ban},
              {"starts", t.startsMs ? json(formatIsoUtc(*t.startsMs)) : json(nullptr)},
              {"expires", t.expiresMs ? json(formatIsoUtc(*t.expiresMs)) : json(nullptr)},
              {"max", t.maxUses}};
}

// A reward count or limit from the form: a whole number from 0 to 10^9 (absent is 0).
Result<int64_t> countField(const json& body, const char* name) {
  // Absent, null and the empty string of an unfilled form field all mean 0. The contains test must
  // come first: operator[] on a const json object needs the key to exist.
  if (!body.contains(name) || body[name].is_null() || (body[name].is_string() && body[name].get<std::string>().empty()))
    return int64_t{0};
  const json& v = body[name];
  // Stays -1 unless a branch below accepts the value, so a fraction, a boolean, an object or a
  // string such as "-5" falls through to the range check and is refused.
  int64_t n = -1;
  if (v.is_number_integer()) n = v.get<int64_t>();
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // At most ten digits reach stoll, so it cannot overflow or throw: "9999999999" is converted
    // and then refused as above 1000000000, while "abc" leaves n at -1.
    if (s.size() <= 10 && s.find_first_not_of("0123456789") == std::string::npos) n = std::stoll(s);
  }
  if (n < 0 || n > 1000000000) return badRequest(std::string(name) + " must be a whole number from 0 to 1000000000");
  return n;
}

// A missing field and one of another type both read as "", so callers have a single case to
// refuse. It also works on the null body of a GET, where contains yields false.
std::string stringField(const json& body, const char* name) {
  return body.contains(name) && body[name].is_string() ? body[name].get<std::string>() : "";
}

}  // namespace

// The state of one request, passed by reference from handle down to the method that answers. req
// and res refer to objects in handle and its caller, so a Call must not outlive handle.
struct Console::Call {
  const HttpRequest& req;
  HttpResponse& res;
  // Empty until route finds a session whose token matches. The methods behind the sign-in
  // dereference it without a test and rely on route for that.
  std::optional<OperatorSession> session;
  // Null for GET and HEAD; for a POST that passed route's checks it is a JSON object.
  json body;

  void sendJson(const json& j) {
    res.status = 200;
    res.setBody(dumpJson(j), "application/json");
  }
};

// The services read mConfig and not the parameter, which has been moved from. Each repeats the
// fallback to systemNowMs because mConfig.now itself is filled in only in the constructor's body.
Console::Console(Store& store, ConsoleConfig config)
    : mStore(store),
      mConfig(std::move(config)),
      mStartedMs(0),
      mOperators(store, mConfig.now ? mConfig.now : systemNowMs),
      mCoupons(store, mConfig.now ? mConfig.now : systemNowMs, mConfig.reservationTtlMs),
      mBoards(store, mConfig.now ? mConfig.now : systemNowMs),
      mVersions(store) {
  if (!mConfig.now) mConfig.now = systemNowMs;
  // Must follow the fallback above, since calling an empty std::function throws. overview
  // subtracts this value to get the uptime.
  mStartedMs = mConfig.now();
}

HttpResponse Console::handle(const HttpRequest& req) {
  HttpResponse res;
  // The page may load only its own files and talk only to its own origin, and no other site
  // may frame it.
  res.setHeader("Content-Security-Policy",
                "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
                "form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
  res.setHeader("X-Frame-Options", "DENY");
  res.setHeader("X-Content-Type-Options", "nosniff");
  res.setHeader("Referrer-Policy", "no-referrer");
  res.setHeader("Cache-Control", "no-store");
  // The Call holds a reference to res, so the headers set above stay on whatever route writes,
  // error replies included.
  Call call{req, res, std::nullopt, nullptr};
  Status st;
  // A foreign name in Host is a page of another site that had its name point here (DNS
  // rebinding): it gets nothing, not even the sign-in page.
  if (!servesHost(req)) {
    res.status = 421;
    res.setBody(dumpJson(json{{"error", "this console does not serve the host name " + req.headerValue("Host")}}),
                "application/json");
    return res;
  }
  // Anything thrown below, for instance by a JSON access of the wrong type, becomes an ordinary
  // internal error and does not reach the caller of handle.
  try {
    st = route(call);
  } catch (const std::exception& e) {
    st = internalError(std::string("unexpected failure: ") + e.what());
  }
  // Headers set before the failure are kept, which is how signIn's Retry-After reaches the client
  // along with its 429.
  if (!st) {
    res.status = httpStatusOf(st.code());
    std::string shown = st.message();
    // The detail of a 5xx goes to the log alone, as it may quote the database or an exception.
    // Messages below 500 are shown as they are, so they must be written for the operator to read.
    if (res.status >= 500) {
      logError("console: request failed: " + st.message());
      shown = res.status == 503 ? "the database is unavailable; try again" : "the server failed";
    }
    res.setBody(dumpJson(json{{"error", shown}}), "application/json");
  }
  return res;
}

// Rebuilds the list of accepted Host values from the given host and the extra names. Call it
// before requests are handled: servesHost reads mHosts without a lock.
void Console::setServedAddress(const std::string& host, int port) {
  mHosts.clear();
  std::vector<std::string> names{host};
  for (const std::string& n : mConfig.extraHostNames) names.push_back(n);
  const int defaultPort = mConfig.tls ? 443 : 80;
  for (std::string n : names) {
    // Host headers put an IPv6 address in brackets, because its colons would run into the port's:
    // "::1" on port 8443 is stored as "[::1]:8443". A name already in brackets is left alone.
    if (n.find(':') != std::string::npos && n.front() != '[') n = "[" + n + "]";  // an IPv6 address
    mHosts.push_back(n + ":" + std::to_string(port));
    // Browsers leave the scheme's default port out of Host, so under TLS on 443 both "name:443"
    // and "name" must match.
    if (port == defaultPort) mHosts.push_back(n);
  }
}

// Compares the whole header, port included, without regard to case. Once an address is set, a
// request without a matching Host is refused.
bool Console::servesHost(const HttpRequest& req) const {
  if (mHosts.empty()) return true;  // not told its address (a test of the calls alone)
  const std::string host = req.headerValue("Host");
  for (const std::string& h : mHosts) {
    if (equalsIgnoreCase(h, host)) return true;
  }
  return false;
}

// Returns the seconds this address still has to wait, or 0 if it may try now. It changes nothing;
// countFailedSignIn does the counting. An address with no entry has had no counted failure.
int64_t Console::signInWait(const std::string& address) {
  std::lock_guard lock(mFailuresMutex);
  auto it = mFailures.find(address);
  if (it == mFailures.end()) return 0;
  const int64_t now = mConfig.now();
  const int64_t ends = it->second.windowStartMs + 60000;
  if (now >= ends || it->second.count < kSignInFailuresPerMinute) return 0;
  // Rounds up, so that a client waiting the stated time is not refused again for a fraction of a
  // second: with 39500 ms left, (39500 + 999) / 1000 gives 40.
  return (ends - now + 999) / 1000;
}

// Keeps two counts per address: count limits attempts within a window of one minute, and unlogged
// gathers the refusals not yet reported, so that repeated attempts do not fill the log.
void Console::countFailedSignIn(const std::string& address) {
  std::lock_guard lock(mFailuresMutex);
  const int64_t now = mConfig.now();
  // Addresses whose minute is long over are forgotten, so a flood of addresses cannot grow this.
  if (mFailures.size() > 10000) {
    std::erase_if(mFailures, [now](const auto& kv) { return now - kv.second.windowStartMs > 120000 && kv.second.unlogged == 0; });
  }
  SignInFailures& f = mFailures[address];
  // The window starts at its first failure and is not moved by later ones, so attempts made while
  // waiting do not prolong the wait.
  if (now - f.windowStartMs >= 60000) {
    f.windowStartMs = now;
    f.count = 0;
  }
  ++f.count;
  ++f.unlogged;
  // At most one line a minute for an address. After a line at second 0, refusals at seconds 10 and
  // 20 are just counted, and one at second 61 logs "3 refusals since the last line". A negative
  // loggedMs counts as not logged yet.
  if (f.loggedMs < 0 || now - f.loggedMs >= 60000) {
    // The token itself is never logged, right or wrong.
    logInfo("console: refused a sign-in with a wrong token from " + address +
            (f.unlogged > 1 ? " (" + std::to_string(f.unlogged) + " refusals since the last line)" : std::string()));
    f.loggedMs = now;
    f.unlogged = 0;
  }
}

// The order of the steps matters: public files first, then the session, then the checks on a POST,
// and the actions last. A new call placed below the session test inherits all of these checks; one
// placed above it is open to everyone.
Status Console::route(Call& call) {
  const HttpRequest& req = call.req;
  const std::string& path = req.path;
  // HEAD takes the same path as GET.
  const bool get = req.method == "GET" || req.method == "HEAD";
  const std::string secure = mConfig.tls ? "; Secure" : "";

  if (get && (path == "/" || path == "/index.html")) {
    // The page carries a token of its own for the sign-in POST, matched against a cookie
    // (a site that cannot read our page cannot send it).
    const std::string presign = randomHex(16);
    std::string page = consoleAsset("index.html");
    const std::string mark = "@PRESIGN@";
    // The same random value goes into the page and into the cookie. The page must send it back as
    // X-CSRF-Token when signing in, where the two are compared.
    page.replace(page.find(mark), mark.size(), presign);
    call.res.setHeader("Set-Cookie", presignCookie(mConfig.tls) + "=" + presign + "; Path=/; HttpOnly; SameSite=Strict" + secure);
    call.res.setBody(std::move(page), "text/html; charset=utf-8");
    return Status::ok();
  }
  // The path is compared with two fixed names before it is used as an asset name, so a request
  // cannot ask for any other asset.
  if (get && (path == "/console.css" || path == "/console.js")) {
    call.res.setBody(consoleAsset(path.substr(1)),
                     path == "/console.css" ? "text/css; charset=utf-8" : "text/javascript; charset=utf-8");
    return Status::ok();
  }
  if (path.rfind("/api/", 0) != 0) return Status::error(Code::NotFound, "no such page");

  // The cookie alone is no credential: every call but the sign-in also carries the token the
  // sign-in gave to the page, and the session is the one of the request's cookies whose token
  // it is (a cookie of our name tossed in beside ours by another page is passed over).
  const std::string sent = req.headerValue("X-CSRF-Token");
  // Tells two refusals apart: no live session gives 401, while a live session without the matching
  // token gives 403.
  bool anyLiveSession = false;
  for (const std::string& id : cookies(req, sessionCookie(mConfig.tls))) {
    auto s = mOperators.session(id);
    if (!s) {
      // Unauthorized means that this one cookie names no session, so the next is tried. Any other
      // failure, such as that of the database, is returned, or the operator would appear signed
      // out when the lookup merely failed.
      if (s.status().code() != Code::Unauthorized) return s.status();
      continue;
    }
    anyLiveSession = true;
    if (!sent.empty() && constantTimeEquals(s->csrf, sent)) {
      call.session = std::move(s.value());
      break;
    }
  }
  // The sign-in is let through without a session, since it is the call that creates one. A GET of
  // the same path is not.
  const bool signingIn = path == "/api/signin" && req.method == "POST";
  if (!signingIn && !call.session) {
    if (!anyLiveSession) return Status::error(Code::Unauthorized, "not signed in");
    return forbidden("the page's token does not match; sign in again");
  }

  if (req.method == "POST") {
    // A form of another site can send a POST with our cookie (SameSite stops that in today's
    // browsers, not in every one): such a request has no JSON type, no token, or a foreign
    // Origin, and is refused before anything happens.
    if (req.headerValue("Content-Type").rfind("application/json", 0) != 0)
      return forbidden("the console takes changes only as JSON from its own page");
    if (auto origin = req.header("Origin")) {
      const std::string own = std::string(mConfig.tls ? "https://" : "http://") + req.headerValue("Host");
      if (*origin != own) return forbidden("the request comes from another site");
    }
    // Before there is a session, X-CSRF-Token carries the page's presign value. One matching
    // cookie is enough, and empty values do not count, so a missing cookie and a missing header
    // cannot match each other.
    if (signingIn) {
      bool matched = false;
      for (const std::string& expected : cookies(req, presignCookie(mConfig.tls))) {
        if (!expected.empty() && !sent.empty() && constantTimeEquals(expected, sent)) matched = true;
      }
      if (!matched) return forbidden("reload the page and sign in again");
    }
    // An empty body counts as {}, so a call without arguments, such as signing out, need not send
    // one.
    auto body = parseJsonValue(req.body.empty() ? "{}" : req.body);
    if (!body) return body.status();
    // The field helpers and createCoupon look fields up by name, so an array or a bare value is
    // turned away here.
    if (!body->is_object()) return badRequest("the body must be a JSON object");
    call.body = std::move(body.value());
  } else if (!get) {
    return Status::error(Code::NotFound, "no such call");
  }

  // Past the checks above, a request that is not a GET or HEAD is a POST, so this is the sign-in.
  if (path == "/api/signin" && !get) return signIn(call);
  // Everything below dereferences the session, beginning with the name taken on the next line.
  if (!call.session) return Status::error(Code::Unauthorized, "not signed in");
  const std::string& who = call.session->name;
  auto log = [&](const std::string& action) { logInfo("console: operator " + who + " " + action); };

  if (get) {
    if (path == "/api/session") {
      // The page already holds the token; it is never handed out again.
      call.sendJson(json{{"operator", who}});
      return Status::ok();
    }
    if (path == "/api/overview") return overview(call);
    if (path == "/api/coupons") return coupons(call);
    if (path == "/api/leaderboard") return board(call);
    if (path == "/api/player") return player(call);
    return Status::error(Code::NotFound, "no such call");
  }

  if (path == "/api/signout") {
    // The session is ended in the store before the cookie is cleared. If that fails, the operator
    // gets the error and keeps the cookie, and can try again.
    if (auto st = mOperators.endSession(call.session->id); !st) return st;
    log("signed out");
    // Max-Age=0 makes the browser drop the cookie. Path and Secure must be as they were at
    // sign-in, because browsers refuse a __Host- cookie without them.
    call.res.setHeader("Set-Cookie", sessionCookie(mConfig.tls) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0" + secure);
    call.sendJson(json{{"ok", true}});
    return Status::ok();
  }
  if (path == "/api/version") {
    const std::string version = stringField(call.body, "version");
    // Just the JSON value true forces the update; the string "true" or the number 1 counts as
    // false.
    const bool force = call.body.contains("force") && call.body["force"].is_boolean() && call.body["force"].get<bool>();
    if (!VersionService::isClientReadable(version))
      return badRequest("the game cannot read \"" + version + "\"; a version looks like 1.0.0-release.4+20");
    // The action is logged after it succeeded, as with the coupons below, and the reply is the
    // refreshed view, which saves the page a second request.
    if (auto st = mVersions.publish(version, force); !st) return st;
    log("published version " + version + (force ? " (forced update)" : ""));
    return overview(call);
  }
  if (path == "/api/coupons/create") return createCoupon(call, false);
  if (path == "/api/coupons/batch") return createCoupon(call, true);
  if (path == "/api/coupons/disable") {
    const std::string code = stringField(call.body, "code");
    if (auto st = mCoupons.disable(code); !st) return st;
    log("disabled coupon " + code);
    return coupons(call);
  }
  return Status::error(Code::NotFound, "no such call");
}

// Checks the wait before the token, so during a wait even a correct token is refused and
// authenticate is not called.
Status Console::signIn(Call& call) {
  const std::string& address = call.req.clientAddress;
  if (const int64_t wait = signInWait(address); wait > 0) {
    countFailedSignIn(address);  // refused too: the log line counts it
    call.res.setHeader("Retry-After", std::to_string(wait));
    return Status::error(Code::TooManyRequests, "too many wrong tokens from this address; try again in " +
                                                    std::to_string(wait) + " s");
  }
  auto name = mOperators.authenticate(stringField(call.body, "token"));
  if (!name) {
    // Only a wrong token counts against the address. A failure of the store is passed on
    // uncounted, or an outage would lock operators out.
    if (name.status().code() == Code::Unauthorized) countFailedSignIn(address);
    return name.status().code() == Code::Unauthorized
               ? Status::error(Code::Unauthorized, "this is not an operator token")
               : name.status();
  }
  auto s = mOperators.startSession(*name);
  if (!s) return s.status();
  logInfo("console: operator " + *name + " signed in from " + call.req.clientAddress);
  call.res.setHeader("Set-Cookie", sessionCookie(mConfig.tls) + "=" + s->id + "; Path=/; HttpOnly; SameSite=Strict" +
                                       (mConfig.tls ? "; Secure" : ""));
  // The session id travels in an HttpOnly cookie that scripts cannot read, the csrf token in the
  // body. The page must keep the token and send it with each later call, since /api/session does
  // not repeat it.
  call.sendJson(json{{"operator", s->name}, {"csrf", s->csrf}});
  return Status::ok();
}

// Gathers the version, a timed probe of the database and the request counters. A failure to read
// the version ends the call with an error, whereas a failed probe is reported in the reply as
// "unreachable".
Status Console::overview(Call& call) {
  auto v = mVersions.latest();
  if (!v) return v.status();
  // The steady clock is used for the duration because setting the system time does not affect it.
  const auto start = std::chrono::steady_clock::now();
  Status db = mStore.read([](Tx& tx) -> Status {
    auto r = tx.query("SELECT 1");
    return r ? Status::ok() : r.status();
  });
  const double dbMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Request counts by function, summed over the statuses and split into failures, from the
  // same counters /metrics shows.
  std::map<std::string, std::pair<uint64_t, uint64_t>> byFunction;  // total, failed (5xx)
  uint64_t dbErrors = 0;
  // Without a metricsText function the text is empty, which gives no request rows and 0 database
  // errors.
  const std::string text = mConfig.metricsText ? mConfig.metricsText() : "";
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    // Parses what follows the last space of a line. strtoull yields 0 for text that is no number,
    // so an odd line does not make the call fail.
    auto valueOf = [&](std::string_view l) { return std::strtoull(std::string(l.substr(l.rfind(' ') + 1)).c_str(), nullptr, 10); };
    if (line.rfind("dancetiles_requests_total{function=\"", 0) == 0) {
      // 36 is the length of the prefix just matched, so rest begins with the function's name; the
      // two must change together. For function "f", a line with status "200" and value 7 and one
      // with status "503" and value 4 add up to 11 requests, 4 of them failed.
      std::string_view rest = line.substr(36);
      std::string fn(rest.substr(0, rest.find('"')));
      size_t st = line.find("status=\"");
      std::string status = st == std::string_view::npos ? "" : std::string(line.substr(st + 8, 3));
      auto& slot = byFunction[fn];
      slot.first += valueOf(line);
      if (!status.empty() && status[0] == '5') slot.second += valueOf(line);
    } else if (line.rfind("dancetiles_database_errors_total ", 0) == 0) {
      dbErrors = valueOf(line);
    }
  }
  json requests = json::array();
  for (const auto& [fn, counts] : byFunction)
    requests.push_back(json{{"function", fn}, {"count", counts.first}, {"failed", counts.second}});
  call.sendJson(json{{"operator", call.session->name},
                     {"version", v->version},
                     {"force", v->force},
                     {"store", mStore.kind()},
                     {"database", db ? "ok" : "unreachable"},
                     {"databaseMs", dbMs},
                     {"databaseErrors", dbErrors},
                     {"uptimeSeconds", (mConfig.now() - mStartedMs) / 1000},
                     {"now", formatIsoUtc(mConfig.now())},
                     {"requests", requests}});
  return Status::ok();
}

// Lists shared coupons one by one but folds the codes of a batch into one entry per campaign, so a
// batch of 100000 codes is a single row on the page. The calls that create a shared coupon or
// disable one answer with this list too.
Status Console::coupons(Call& call) {
  auto all = mCoupons.list();
  if (!all) return all.status();
  json shared = json::array();
  std::map<std::string, json> batches;
  for (const CouponInfo& i : *all) {
    if (i.kind == "batch") {
      // operator[] inserts a null for a campaign met for the first time, and the null test then
      // fills in the zero counts. Prefix and terms come from the first code met; the later codes
      // just add to the counts.
      json& b = batches[i.campaign];
      if (b.is_null())
        b = json{{"campaign", i.campaign}, {"prefix", i.label}, {"codes", 0}, {"disabledCodes", 0},
                 {"confirmed", 0}, {"reserved", 0}, {"terms", termsJson(i.terms)}};
      b["codes"] = b["codes"].get<int64_t>() + 1;
      b["disabledCodes"] = b["disabledCodes"].get<int64_t>() + (i.disabled ? 1 : 0);
      b["confirmed"] = b["confirmed"].get<int64_t>() + i.confirmed;
      b["reserved"] = b["reserved"].get<int64_t>() + i.liveReservations;
    } else {
      shared.push_back(json{{"code", i.code}, {"disabled", i.disabled}, {"confirmed", i.confirmed},
                            {"reserved", i.liveReservations}, {"terms", termsJson(i.terms)}});
    }
  }
  json batchList = json::array();
  // The map orders the batches by campaign id, whatever order the list came in.
  for (auto& [id, b] : batches) batchList.push_back(std::move(b));
  call.sendJson(json{{"shared", shared}, {"batches", batchList}});
  return Status::ok();
}

// Makes one shared coupon or a batch of single-use ones from the same form fields. All terms are
// checked before anything is created, so a bad field leaves nothing behind.
Status Console::createCoupon(Call& call, bool batch) {
  const json& b = call.body;
  CampaignTerms terms;
  // Pairs each form field with the place its value goes, so all five share countField's rules. A
  // field left out is 0.
  for (auto [name, target] : {std::pair<const char*, int64_t*>{"celeb", &terms.rewards.celeb},
                              {"change", &terms.rewards.change},
                              {"refresh", &terms.rewards.refresh},
                              {"ban", &terms.rewards.ban},
                              {"max", &terms.maxUses}}) {
    auto v = countField(b, name);
    if (!v) return v.status();
    *target = *v;
  }
  for (auto [name, target] : {std::pair<const char*, std::optional<int64_t>*>{"starts", &terms.startsMs},
                              {"expires", &terms.expiresMs}}) {
    const std::string text = stringField(b, name);
    // A date left empty stays unset in the terms, which termsJson later shows as null.
    if (text.empty()) continue;
    auto d = parseIsoUtc(text);
    // For an expiry of 2030-05-01, one day of 86400000 ms is added, giving 2030-05-02T00:00:00Z. A
    // start of the same text stays at 2030-05-01T00:00:00Z, and an expiry with a time is taken
    // exactly.
    if (!d) return badRequest(std::string(name) + " needs a date: YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ");
    // An expiry given as a day lasts to the end of that day.
    *target = d->ms + (d->dateOnly && std::string(name) == "expires" ? 86400000 : 0);
  }
  const std::string& who = call.session->name;
  if (!batch) {
    const std::string code = stringField(b, "code");
    if (code.empty()) return badRequest("a coupon needs a code");
    if (auto st = mCoupons.createShared(code, terms); !st) return st;
    logInfo("console: operator " + who + " created coupon " + code + " (Celeb=" + std::to_string(terms.rewards.celeb) +
            " Change=" + std::to_string(terms.rewards.change) + " Refresh=" + std::to_string(terms.rewards.refresh) +
            " Ban=" + std::to_string(terms.rewards.ban) + " max=" + std::to_string(terms.maxUses) + ")");
    return coupons(call);
  }
  auto count = countField(b, "count");
  if (!count) return count.status();
  // Also catches a missing count, which countField reads as 0. The upper bound keeps the later
  // cast to int within range.
  if (*count < 1 || *count > 100000) return badRequest("a batch holds 1 to 100000 codes");
  const std::string prefix = stringField(b, "prefix");
  auto codes = mCoupons.createBatch(prefix, static_cast<int>(*count), terms);
  if (!codes) return codes.status();
  // Logs how many codes were made and their prefix, but not the codes, which go to the operator in
  // the reply.
  logInfo("console: operator " + who + " created a batch of " + std::to_string(codes->size()) +
          " single-use coupons with prefix " + prefix);
  call.sendJson(json{{"codes", *codes}});
  return Status::ok();
}

Status Console::board(Call& call) {
  const std::string category = call.req.param("category");
  if (!LeaderboardService::isCategory(category)) return badRequest("unknown leaderboard category");
  // A missing window means "all", but one that is present and empty is refused by the next test.
  const std::string window = call.req.hasParam("window") ? call.req.param("window") : "all";
  if (window != "day" && window != "all") return badRequest("window must be day or all");
  auto page = mBoards.top("", category, window == "day" ? BoardWindow::Day : BoardWindow::All, 100);
  if (!page) return page.status();
  json entries = json::array();
  for (const BoardEntry& e : page->entries)
    entries.push_back(json{{"rank", e.rank}, {"displayName", e.displayName}, {"value", e.value}});
  call.sendJson(json{{"category", category}, {"window", window}, {"entries", entries}});
  return Status::ok();
}

// Collects what the store holds about one user code: the account, four stored nodes and the
// coupons redeemed. The reads share one mStore.read call.
Status Console::player(Call& call) {
  const std::string code = call.req.param("code");
  bool control = false;
  // Looks for control characters, since the code is written into a log line, where a line break
  // would start a false entry. The unsigned type matters: with a signed char, the bytes of
  // non-ASCII text would be negative and count as below 0x20.
  for (unsigned char c : code) control = control || c < 0x20 || c == 0x7f;
  // The code becomes part of a node path below, so a '/' in it would address a different node.
  if (code.empty() || code.size() > 64 || control || code.find_first_of("/.#$[]") != std::string::npos)
    return badRequest("a user code looks like 7KQ2M9XH4P");
  json out{{"userCode", code}};
  bool found = false;
  Status st = mStore.read([&](Tx& tx) -> Status {
    auto owner = tx.query(
        "SELECT u.account_id, u.created_ms, a.display_name, a.created_ms FROM user_codes u "
        "JOIN accounts a ON a.id = u.account_id WHERE u.code = $1",
        {P(code)});
    if (!owner) return owner.status();
    // An unknown code is no failure of the read: the lambda returns ok with found still false, and
    // the 404 is made after the lookup has been logged.
    if (owner->empty()) return Status::ok();
    found = true;
    const Row& o = (*owner)[0];
    out["account"] = o[0].value_or("");
    out["codeCreated"] = optDate(o[1]);
    out["displayName"] = o[2] ? json(*o[2]) : json(nullptr);
    out["accountCreated"] = optDate(o[3]);
    json nodes = json::object();
    for (const char* root : {"PlayData", "Dummy-PlayData", "Users", "Dummy-Users"}) {
      auto r = tx.query("SELECT value FROM nodes WHERE path = $1", {P(std::string(root) + "/" + code)});
      if (!r) return r.status();
      // A root without a node for this player, or with a NULL value, is left out of the reply.
      if (r->empty() || !(*r)[0][0]) continue;
      auto v = parseJsonValue(*(*r)[0][0]);
      // A stored value that does not parse as JSON is shown as its raw text, so one damaged node
      // does not hide the rest of the player's data.
      nodes[root] = v ? v.value() : json(*(*r)[0][0]);
    }
    out["nodes"] = nodes;
    // The cells below are read by position, so a change to the column list must be matched there:
    // 4 to 7 are the rewards and 8 is the kind.
    auto coupons = tx.query(
        "SELECT r.code, r.state, r.reserved_ms, r.confirmed_ms, k.celeb, k.change_items, k.refresh, k.ban, k.kind "
        "FROM redemptions r JOIN campaigns k ON k.id = r.campaign_id WHERE r.user_code = $1 "
        "ORDER BY r.reserved_ms",
        {P(code)});
    if (!coupons) return coupons.status();
    json list = json::array();
    for (const Row& r : *coupons) {
      list.push_back(json{{"code", r[0].value_or("")},
                          {"state", r[1].value_or("")},
                          {"reserved", optDate(r[2])},
                          {"confirmed", optDate(r[3])},
                          {"kind", r[8].value_or("")},
                          {"rewards", json{{"Celeb", cellInt(r[4])},
                                           {"Change", cellInt(r[5])},
                                           {"Refresh", cellInt(r[6])},
                                           {"Ban", cellInt(r[7])}}}});
    }
    out["coupons"] = list;
    return Status::ok();
  });
  if (!st) return st;
  // Logged whether or not the player exists, but not when the store failed.
  logInfo("console: operator " + call.session->name + " looked up player " + code);
  if (!found) return Status::error(Code::NotFound, "no player has the user code " + code);
  call.sendJson(out);
  return Status::ok();
}

}  // namespace dtserver
