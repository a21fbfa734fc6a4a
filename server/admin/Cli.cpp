#include "server/admin/Cli.h"

#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "server/console/Operators.h"
#include "server/core/Clock.h"
#include "server/functions/CouponService.h"
#include "server/functions/LeaderboardService.h"
#include "server/functions/VersionService.h"
#include "server/http/Server.h"
#include "server/store/Store.h"

namespace dtserver {
namespace {

constexpr const char* kDefaultDb = "sqlite:data/dancetiles.sqlite";
constexpr const char* kDefaultListen = "127.0.0.1:8080";

const char* kMainHelp =
    "dancetiles-server: the Dance Tiles game server.\n"
    "\n"
    "Commands:\n"
    "  serve                 serve the game's HTTP(S) interface\n"
    "  version set V [--force] | version show\n"
    "  coupon create | batch | list | show C | disable C\n"
    "  leaderboard show CATEGORY\n"
    "  operator create NAME | list | remove NAME\n"
    "\n"
    "Every command takes --db sqlite:PATH | postgresql://USER:PASS@HOST:PORT/DB (default\n"
    "sqlite:data/dancetiles.sqlite, or the environment variable DANCETILES_DB) and --help.\n";

const std::map<std::string, std::string> kHelp = {
    {"serve",
     "dancetiles-server serve [--listen HOST:PORT] [--db URL] [--tls-cert FILE --tls-key FILE]\n"
     "                        [--threads N] [--device-limit N] [--coupon-limit N] [--code-limit N]\n"
     "                        [--trust-proxy] [--console HOST:PORT]\n"
     "  --listen        address to listen on (default 127.0.0.1:8080; env DANCETILES_LISTEN);\n"
     "                  port 0 picks a free one, printed on start\n"
     "  --db            sqlite:PATH or postgresql://… (env DANCETILES_DB)\n"
     "  --tls-cert/key  serve HTTPS with this PEM certificate and key (env DANCETILES_TLS_CERT,\n"
     "                  DANCETILES_TLS_KEY)\n"
     "  --threads       worker threads, one per open connection (default 128)\n"
     "  --device-limit  new device accounts per client address and hour (default 100)\n"
     "  --coupon-limit  coupon attempts per account and minute (default 10)\n"
     "  --code-limit    new user codes per account and hour (default 60)\n"
     "  --trust-proxy   behind a load balancer: take the client address for --device-limit from\n"
     "                  the last X-Forwarded-For entry (only when the balancer sets it)\n"
     "  --console       serve the operators' web console on this address, e.g. 127.0.0.1:8081\n"
     "                  (keep it off the public network; HTTPS too when --tls-cert is given)\n"
     "Stops on SIGINT or SIGTERM.\n"},
    {"version",
     "dancetiles-server version set VERSION [--force] [--db URL]\n"
     "  publish the latest build, e.g. 1.0.0-release.4+20; --force makes older builds update\n"
     "dancetiles-server version show [--db URL]\n"},
    {"coupon",
     "dancetiles-server coupon create --code C [--celeb N] [--change N] [--refresh N] [--ban N]\n"
     "                                [--starts DATE] [--expires DATE] [--max N]\n"
     "  one code, redeemable once per player, by at most --max players (default: no limit)\n"
     "dancetiles-server coupon batch --count N --prefix P [rewards and dates as above] --out FILE.csv\n"
     "  N single-use codes (P followed by 10 random characters), written to FILE.csv\n"
     "dancetiles-server coupon list | coupon show C | coupon disable C\n"
     "DATE is YYYY-MM-DD (UTC; an expiry given as a day lasts to its end) or YYYY-MM-DDTHH:MM:SSZ.\n"
     "All take --db URL.\n"},
    {"operator",
     "dancetiles-server operator create NAME [--db URL]\n"
     "  a new operator of the web console; prints their sign-in token once (only its hash is kept)\n"
     "dancetiles-server operator list | operator remove NAME [--db URL]\n"
     "  removing an operator ends their console sessions at once\n"},
    {"leaderboard",
     "dancetiles-server leaderboard show CATEGORY [--window day|all] [--limit N] [--db URL]\n"
     "  CATEGORY is DailyDancePoint, TotalDancePoint or TotalBusinessDay\n"},
};

const std::set<std::string> kFlags = {"--force", "--help", "-h", "--trust-proxy"};

std::optional<int64_t> parseInt(const std::string& s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos) return std::nullopt;
  return std::stoll(s);
}

}  // namespace

struct Cli::Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::string error;

  bool has(const std::string& k) const { return values.count(k) > 0; }
  std::string get(const std::string& k, const std::string& fallback = "") const {
    auto it = values.find(k);
    return it == values.end() ? fallback : it->second;
  }
};

Cli::Cli(std::ostream& out, std::ostream& err, std::function<void()> waitForStop,
         std::function<std::string(const char*)> env)
    : mOut(out), mErr(err), mWaitForStop(std::move(waitForStop)), mEnv(std::move(env)) {}

int Cli::usage(const std::string& topic, int status) {
  auto it = kHelp.find(topic);
  (status == 0 ? mOut : mErr) << (it == kHelp.end() ? kMainHelp : it->second.c_str());
  return status;
}

int Cli::run(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) == 0 || a == "-h") {
      if (kFlags.count(a)) {
        o.flags.insert(a == "-h" ? "--help" : a);
      } else if (i + 1 < args.size()) {
        o.values[a] = args[++i];
      } else {
        mErr << "option " << a << " needs a value\n";
        return 2;
      }
    } else {
      o.positional.push_back(a);
    }
  }
  if (o.positional.empty()) return usage("", o.flags.count("--help") ? 0 : 2);
  const std::string command = o.positional[0];
  if (!kHelp.count(command)) {
    mErr << "unknown command: " << command << "\n";
    return usage("", 2);
  }
  if (o.flags.count("--help")) return usage(command, 0);
  if (!o.has("--db")) {
    std::string env = mEnv("DANCETILES_DB");
    o.values["--db"] = env.empty() ? kDefaultDb : env;
  }
  if (command == "serve") return serve(o);
  if (command == "version") return version(o);
  if (command == "coupon") return coupon(o);
  if (command == "operator") return operators(o);
  return leaderboard(o);
}

int Cli::serve(Options& o) {
  ServerConfig config;
  config.db = o.get("--db");
  std::string listen = o.get("--listen", mEnv("DANCETILES_LISTEN"));
  if (listen.empty()) listen = kDefaultListen;
  auto colon = listen.rfind(':');
  auto port = colon == std::string::npos ? std::nullopt : parseInt(listen.substr(colon + 1));
  if (!port || *port < 0 || *port > 65535) {
    mErr << "--listen needs HOST:PORT, e.g. 127.0.0.1:8080\n";
    return 2;
  }
  config.host = listen.substr(0, colon);
  if (config.host.size() > 2 && config.host.front() == '[' && config.host.back() == ']')
    config.host = config.host.substr(1, config.host.size() - 2);
  config.port = static_cast<int>(*port);
  config.tlsCert = o.get("--tls-cert", mEnv("DANCETILES_TLS_CERT"));
  config.tlsKey = o.get("--tls-key", mEnv("DANCETILES_TLS_KEY"));
  config.trustForwardedFor = o.flags.count("--trust-proxy") > 0;
  if (o.has("--console")) {
    const std::string console = o.get("--console");
    auto c = console.rfind(':');
    auto cport = c == std::string::npos ? std::nullopt : parseInt(console.substr(c + 1));
    if (!cport || *cport < 0 || *cport > 65535 || c == 0) {
      mErr << "--console needs HOST:PORT, e.g. 127.0.0.1:8081\n";
      return 2;
    }
    config.consoleHost = console.substr(0, c);
    if (config.consoleHost.size() > 2 && config.consoleHost.front() == '[' && config.consoleHost.back() == ']')
      config.consoleHost = config.consoleHost.substr(1, config.consoleHost.size() - 2);
    config.consolePort = static_cast<int>(*cport);
  }
  for (auto [name, target] : {std::pair<const char*, int*>{"--threads", &config.threads},
                              {"--device-limit", &config.limits.devicesPerHourPerAddress},
                              {"--coupon-limit", &config.limits.couponAttemptsPerMinute},
                              {"--code-limit", &config.limits.userCodesPerHour}}) {
    if (!o.has(name)) continue;
    auto v = parseInt(o.get(name));
    if (!v || *v < 1 || *v > 1000000) {
      mErr << name << " needs a number from 1 to 1000000\n";
      return 2;
    }
    *target = static_cast<int>(*v);
  }
  Server server(config);
  if (auto st = server.start(); !st) {
    mErr << "cannot start: " << st.message() << "\n";
    return 1;
  }
  mOut << "dancetiles-server listening on " << config.host << ":" << server.port() << std::endl;
  if (!config.consoleHost.empty())
    mOut << "operators' console on http" << (config.tlsCert.empty() ? "" : "s") << "://" << config.consoleHost << ":"
         << server.consolePort() << "/" << std::endl;
  mWaitForStop();
  server.stop();
  mOut << "dancetiles-server stopped" << std::endl;
  return 0;
}

namespace {

Result<std::unique_ptr<Store>> openFor(const std::string& db) {
  StoreConfig sc;
  sc.url = db;
  sc.poolSize = 2;
  return openStore(sc);
}

std::string formatDate(const std::optional<int64_t>& ms) { return ms ? formatIsoUtc(*ms) : "-"; }

}  // namespace

int Cli::version(Options& o) {
  const std::string sub = o.positional.size() > 1 ? o.positional[1] : "";
  if (sub != "set" && sub != "show") return usage("version", 2);
  if (sub == "set" && o.positional.size() != 3) return usage("version", 2);
  if (sub == "set" && !VersionService::isClientReadable(o.positional[2])) {
    mErr << "the game cannot read \"" << o.positional[2] << "\"; a version looks like 1.0.0-release.4+20\n";
    return 2;
  }
  auto store = openFor(o.get("--db"));
  if (!store) {
    mErr << store.status().message() << "\n";
    return 1;
  }
  VersionService versions(**store);
  if (sub == "set") {
    if (auto st = versions.publish(o.positional[2], o.flags.count("--force") > 0); !st) {
      mErr << st.message() << "\n";
      return 1;
    }
  }
  auto v = versions.latest();
  if (!v) {
    mErr << v.status().message() << "\n";
    return 1;
  }
  mOut << VersionService::answerText(*v) << "\n";
  return 0;
}

int Cli::coupon(Options& o) {
  const std::string sub = o.positional.size() > 1 ? o.positional[1] : "";
  CampaignTerms terms;
  for (auto [name, target] :
       {std::pair<const char*, int64_t*>{"--celeb", &terms.rewards.celeb}, {"--change", &terms.rewards.change},
        {"--refresh", &terms.rewards.refresh}, {"--ban", &terms.rewards.ban}, {"--max", &terms.maxUses}}) {
    if (!o.has(name)) continue;
    auto v = parseInt(o.get(name));
    if (!v || *v < 0 || *v > 1000000000) {
      mErr << name << " needs a number from 0 to 1000000000\n";
      return 2;
    }
    *target = *v;
  }
  for (auto [name, target] : {std::pair<const char*, std::optional<int64_t>*>{"--starts", &terms.startsMs},
                              {"--expires", &terms.expiresMs}}) {
    if (!o.has(name)) continue;
    auto d = parseIsoUtc(o.get(name));
    if (!d) {
      mErr << name << " needs a date: YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ\n";
      return 2;
    }
    // An expiry given as a day lasts to the end of that day.
    *target = d->ms + (d->dateOnly && std::string(name) == "--expires" ? 86400000 : 0);
  }
  if (sub != "create" && sub != "batch" && sub != "list" && sub != "show" && sub != "disable") return usage("coupon", 2);
  if ((sub == "show" || sub == "disable") && o.positional.size() != 3) return usage("coupon", 2);
  if (sub == "create" && !o.has("--code")) return usage("coupon", 2);
  if (sub == "batch" && (!o.has("--count") || !o.has("--out"))) return usage("coupon", 2);

  auto store = openFor(o.get("--db"));
  if (!store) {
    mErr << store.status().message() << "\n";
    return 1;
  }
  CouponService coupons(**store, systemNowMs, 10 * 60 * 1000);
  auto fail = [&](const Status& st) {
    mErr << st.message() << "\n";
    return 1;
  };
  if (sub == "create") {
    if (auto st = coupons.createShared(o.get("--code"), terms); !st) return fail(st);
    mOut << "created coupon " << o.get("--code") << "\n";
    return 0;
  }
  if (sub == "batch") {
    auto count = parseInt(o.get("--count"));
    if (!count || *count < 1 || *count > 1000000) {
      mErr << "--count needs a number from 1 to 1000000\n";
      return 2;
    }
    auto codes = coupons.createBatch(o.get("--prefix"), static_cast<int>(*count), terms);
    if (!codes) return fail(codes.status());
    std::ofstream csv(o.get("--out"));
    csv << "code\n";
    for (const std::string& c : *codes) csv << c << "\n";
    csv.close();
    if (!csv) {
      mErr << "cannot write " << o.get("--out") << " (the codes exist in the database)\n";
      return 1;
    }
    mOut << "created " << codes->size() << " single-use codes in " << o.get("--out") << "\n";
    return 0;
  }
  if (sub == "disable") {
    if (auto st = coupons.disable(o.positional[2]); !st) return fail(st);
    mOut << "disabled coupon " << o.positional[2] << "\n";
    return 0;
  }
  std::vector<CouponInfo> infos;
  if (sub == "show") {
    auto info = coupons.show(o.positional[2]);
    if (!info) return fail(info.status());
    infos.push_back(std::move(info.value()));
  } else {
    auto all = coupons.list();
    if (!all) return fail(all.status());
    infos = std::move(all.value());
  }
  for (const CouponInfo& i : infos) {
    mOut << i.code << "\t" << i.kind << (i.disabled ? " disabled" : "") << "\tCeleb=" << i.terms.rewards.celeb
         << " Change=" << i.terms.rewards.change << " Refresh=" << i.terms.rewards.refresh
         << " Ban=" << i.terms.rewards.ban << "\tstarts=" << formatDate(i.terms.startsMs)
         << " expires=" << formatDate(i.terms.expiresMs)
         << " max=" << (i.terms.maxUses ? std::to_string(i.terms.maxUses) : "unlimited") << "\tconfirmed=" << i.confirmed
         << " reserved=" << i.liveReservations << "\n";
  }
  return 0;
}

int Cli::operators(Options& o) {
  const std::string sub = o.positional.size() > 1 ? o.positional[1] : "";
  if (!((sub == "create" || sub == "remove") && o.positional.size() == 3) && !(sub == "list" && o.positional.size() == 2))
    return usage("operator", 2);
  auto store = openFor(o.get("--db"));
  if (!store) {
    mErr << store.status().message() << "\n";
    return 1;
  }
  Operators ops(**store, systemNowMs);
  if (sub == "create") {
    auto token = ops.create(o.positional[2]);
    if (!token) {
      mErr << token.status().message() << "\n";
      return token.status().code() == Code::BadRequest ? 2 : 1;
    }
    mOut << "operator " << o.positional[2] << " created; their sign-in token (shown only now):\n" << *token << "\n";
    return 0;
  }
  if (sub == "remove") {
    if (auto st = ops.remove(o.positional[2]); !st) {
      mErr << st.message() << "\n";
      return 1;
    }
    mOut << "removed operator " << o.positional[2] << "\n";
    return 0;
  }
  auto names = ops.names();
  if (!names) {
    mErr << names.status().message() << "\n";
    return 1;
  }
  for (const std::string& n : *names) mOut << n << "\n";
  return 0;
}

int Cli::leaderboard(Options& o) {
  if (o.positional.size() != 3 || o.positional[1] != "show") return usage("leaderboard", 2);
  const std::string category = o.positional[2];
  if (!LeaderboardService::isCategory(category)) {
    mErr << "unknown category " << category << "; use DailyDancePoint, TotalDancePoint or TotalBusinessDay\n";
    return 2;
  }
  const std::string window = o.get("--window", "all");
  auto limit = parseInt(o.get("--limit", "20"));
  if ((window != "day" && window != "all") || !limit || *limit < 1 || *limit > 100) return usage("leaderboard", 2);
  auto store = openFor(o.get("--db"));
  if (!store) {
    mErr << store.status().message() << "\n";
    return 1;
  }
  LeaderboardService boards(**store, systemNowMs);
  auto page = boards.top("", category, window == "day" ? BoardWindow::Day : BoardWindow::All, static_cast<int>(*limit));
  if (!page) {
    mErr << page.status().message() << "\n";
    return 1;
  }
  for (const BoardEntry& e : page->entries) mOut << e.rank << "\t" << e.value << "\t" << e.displayName << "\n";
  return 0;
}

}  // namespace dtserver
