#include "server/admin/Cli.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "server/console/Operators.h"
#include "server/core/Clock.h"
#include "server/functions/CouponService.h"
#include "server/functions/LeaderboardService.h"
#include "server/functions/Quotas.h"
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
    "  quota show ACCOUNT | quota set ACCOUNT [--nodes N] [--bytes N] [--writes N] [--sessions N]\n"
    "  operator create NAME | list | remove NAME\n"
    "\n"
    "Every command takes --db sqlite:PATH | postgresql://USER:PASS@HOST:PORT/DB (default\n"
    "sqlite:data/dancetiles.sqlite, or the environment variable DANCETILES_DB) and --help.\n";

const std::map<std::string, std::string> kHelp = {
    {"serve",
     "dancetiles-server serve [--listen HOST:PORT] [--db URL] [--tls-cert FILE --tls-key FILE]\n"
     "                        [--threads N] [--workers N] [--max-connections N]\n"
     "                        [--max-connections-per-address N]\n"
     "                        [--device-limit N] [--coupon-limit N] [--code-limit N]\n"
     "                        [--node-quota N] [--byte-quota N] [--write-limit N] [--session-quota N]\n"
     "                        [--trust-proxy] [--console HOST:PORT [--console-name NAME,...]]\n"
     "                        [--web DIR [--web-connect ORIGIN,...]]\n"
     "  --listen        address to listen on (default 127.0.0.1:8080; env DANCETILES_LISTEN);\n"
     "                  port 0 picks a free one, printed on start\n"
     "  --db            sqlite:PATH or postgresql://… (env DANCETILES_DB)\n"
     "  --tls-cert/key  serve HTTPS with this PEM certificate and key (env DANCETILES_TLS_CERT,\n"
     "                  DANCETILES_TLS_KEY)\n"
     "  --threads       I/O threads that carry every connection (default one per core)\n"
     "  --workers       threads for requests that wait on the database (default 128)\n"
     "  --max-connections  open connections at most; more are answered 503 (default 10000)\n"
     "  --max-connections-per-address  open connections of one client address at most; more are\n"
     "                     answered 503 (default 512; under --trust-proxy, the forwarded address)\n"
     "  --device-limit  new device accounts per client address and hour (default 100)\n"
     "  --coupon-limit  coupon attempts per account and minute (default 10)\n"
     "  --code-limit    new user codes per account and hour (default 60)\n"
     "  --node-quota    tree nodes one account may own (default 16)\n"
     "  --byte-quota    bytes of JSON one account may store (default 2097152)\n"
     "  --write-limit   tree writes per account and minute (default 1200)\n"
     "  --session-quota \"Sessions/\" nodes one account may claim (default 1)\n"
     "  --trust-proxy   behind a load balancer: take the client address for --device-limit from\n"
     "                  the last X-Forwarded-For entry (only when the balancer sets it)\n"
     "  --console       serve the operators' web console on this address, e.g. 127.0.0.1:8081\n"
     "                  (keep it off the public network; HTTPS too when --tls-cert is given)\n"
     "  --console-name  further host names the console answers under (a tunnel's or proxy's);\n"
     "                  any other Host is answered 421\n"
     "  --web           serve the game for the browser from DIR (./scripts/web writes build/web) at /\n"
     "                  beside the API: GET and HEAD of its files only (env DANCETILES_WEB)\n"
     "  --web-connect   further origins the page may call (its ?server= when testing), e.g.\n"
     "                  http://127.0.0.1:8090\n"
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
    {"quota",
     "dancetiles-server quota show ACCOUNT [--db URL]\n"
     "  the quotas of one account (the 32 hex digits of its id, as the log names it)\n"
     "dancetiles-server quota set ACCOUNT [--nodes N] [--bytes N] [--writes N] [--sessions N] [--db URL]\n"
     "  gives that account its own quotas; the word default returns one to the server's setting\n"},
};

// The options each command takes (besides --db and --help): values, then flags.
struct OptionSet {
  std::set<std::string> values, flags;
};
const std::set<std::string> kRewardsAndDates = {"--celeb", "--change", "--refresh", "--ban", "--starts", "--expires"};
OptionSet optionsOf(const std::string& command, const std::string& sub) {
  auto with = [](std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  if (command == "serve")
    return {{"--listen", "--console", "--console-name", "--web", "--web-connect", "--tls-cert", "--tls-key", "--threads", "--workers", "--max-connections", "--max-connections-per-address", "--device-limit",
             "--coupon-limit", "--code-limit", "--node-quota", "--byte-quota", "--write-limit", "--session-quota"},
            {"--trust-proxy"}};
  if (command == "version") return {{}, sub == "set" ? std::set<std::string>{"--force"} : std::set<std::string>{}};
  if (command == "coupon" && sub == "create") return {with({"--code", "--max"}, kRewardsAndDates), {}};
  if (command == "coupon" && sub == "batch") return {with({"--count", "--prefix", "--out"}, kRewardsAndDates), {}};
  if (command == "leaderboard") return {{"--window", "--limit"}, {}};
  if (command == "quota" && sub == "set") return {{"--nodes", "--bytes", "--writes", "--sessions"}, {}};
  return {};
}
// Every option any command takes, to tell a misspelt one from one that needs a value.
const OptionSet& allOptions() {
  static const OptionSet all = [] {
    OptionSet a{{"--db"}, {"--help"}};
    for (const auto& [command, subs] : std::map<std::string, std::vector<std::string>>{
             {"serve", {""}}, {"version", {"set"}}, {"coupon", {"create", "batch"}}, {"leaderboard", {""}},
             {"quota", {"set"}}})
      for (const std::string& sub : subs) {
        OptionSet o = optionsOf(command, sub);
        a.values.insert(o.values.begin(), o.values.end());
        a.flags.insert(o.flags.begin(), o.flags.end());
      }
    return a;
  }();
  return all;
}

size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// " (did you mean --max?)" when one known option is close.
std::string suggestion(const std::string& given, const OptionSet& known) {
  std::string best;
  size_t bestDistance = 3;
  for (const auto* names : {&known.values, &known.flags})
    for (const std::string& name : *names)
      if (size_t d = editDistance(given, name); d < bestDistance) {
        bestDistance = d;
        best = name;
      }
  return best.empty() ? "" : " (did you mean " + best + "?)";
}


std::optional<int64_t> parseInt(const std::string& s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos) return std::nullopt;
  return std::stoll(s);
}

// A URL the server can open: sqlite:PATH (or a bare path), postgresql:// or postgres://. Any
// other scheme is a mistake, not a file name. A SQLite file's missing folder is created, and
// named in `createdFolder` so the operator sees where a new database appears.
Status checkDatabaseUrl(const std::string& url, std::string& createdFolder) {
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return Status::ok();
  std::string path = url;
  if (url.rfind("sqlite:", 0) == 0) {
    path = url.substr(7);
  } else if (auto colon = url.find(':'); colon != std::string::npos && colon > 0 &&
             std::all_of(url.begin(), url.begin() + static_cast<long>(colon), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
             }) && std::isalpha(static_cast<unsigned char>(url[0]))) {
    return badRequest("--db " + url + ": unknown scheme " + url.substr(0, colon) +
                      ": (use sqlite:PATH or postgresql://USER:PASSWORD@HOST:PORT/DATABASE)");
  }
  if (path.empty()) return badRequest("--db sqlite: needs a file path");
  const auto folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) createdFolder = folder.string();
  return Status::ok();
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
  const OptionSet& known = allOptions();
  auto usageError = [&](const std::string& message) {
    mErr << "dancetiles-server: " << message << "\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (a == "-h") a = "--help";
    if (a.rfind("--", 0) != 0) {
      o.positional.push_back(a);
      continue;
    }
    std::optional<std::string> value;
    if (auto eq = a.find('='); eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
    }
    if (known.flags.count(a)) {
      if (value) return usageError("option " + a + " takes no value");
      o.flags.insert(a);
      continue;
    }
    if (!known.values.count(a)) return usageError("unknown option " + a + suggestion(a, known));
    if (!value) {
      // A value never starts with "--": "--code --max 5" lacks the code, it is not named "--max".
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return usageError("option " + a + " needs a value");
      value = args[++i];
    }
    if (o.values.count(a)) return usageError("option " + a + " is given twice");
    o.values[a] = *value;
  }
  if (o.positional.empty()) return usage("", o.flags.count("--help") ? 0 : 2);
  const std::string command = o.positional[0];
  if (!kHelp.count(command)) {
    mErr << "unknown command: " << command << "\n";
    return usage("", 2);
  }
  if (o.flags.count("--help")) return usage(command, 0);
  // Each command takes only its own options: a typo must not be taken for a setting left out.
  const std::string sub = o.positional.size() > 1 ? o.positional[1] : "";
  const OptionSet mine = optionsOf(command, sub);
  const std::string name = command + (command == "coupon" || command == "version" || command == "quota" ? " " + sub : "");
  for (const auto& [option, value] : o.values)
    if (option != "--db" && !mine.values.count(option))
      return usageError(name + " takes no option " + option + suggestion(option, mine));
  for (const std::string& flag : o.flags)
    if (flag != "--help" && !mine.flags.count(flag)) return usageError(name + " takes no option " + flag);

  if (!o.has("--db")) {
    std::string env = mEnv("DANCETILES_DB");
    o.values["--db"] = env.empty() ? kDefaultDb : env;
  }
  std::string newFolder;
  if (auto st = checkDatabaseUrl(o.get("--db"), newFolder); !st) return usageError(st.message());
  if (!newFolder.empty())
    mErr << "dancetiles-server: the folder " << newFolder << " does not exist; it is created for the database\n";
  if (command == "serve") return serve(o);
  if (command == "version") return version(o);
  if (command == "coupon") return coupon(o);
  if (command == "quota") return quota(o);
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
    const std::string& h = config.consoleHost;
    if (h.rfind("127.", 0) != 0 && h != "::1" && h != "localhost")
      mErr << "warning: the operators' console listens on " << h
           << ", not only on this machine; keep it behind a firewall or use 127.0.0.1 and a tunnel\n";
    // The console answers only under its listen address and these names (Host header).
    if (h == "127.0.0.1" || h == "::1") config.consoleNames.push_back("localhost");
    std::string names = o.get("--console-name", "");
    for (size_t at = 0; at <= names.size() && !names.empty();) {
      const size_t comma = std::min(names.find(',', at), names.size());
      if (comma > at) config.consoleNames.push_back(names.substr(at, comma - at));
      at = comma + 1;
    }
  } else if (o.has("--console-name")) {
    mErr << "--console-name needs --console\n";
    return 2;
  }
  config.webRoot = o.get("--web", "");
  if (config.webRoot.empty()) {
    // The settings file names the packaged site; without the package, the API alone.
    const std::string fromEnv = mEnv("DANCETILES_WEB");
    std::error_code ec;
    if (!fromEnv.empty() && std::filesystem::is_directory(fromEnv, ec)) {
      config.webRoot = fromEnv;
    } else if (!fromEnv.empty()) {
      mErr << "warning: DANCETILES_WEB names " << fromEnv << ", which is not a folder; serving the API only\n";
    }
  }
  if (o.has("--web-connect")) {
    if (config.webRoot.empty()) {
      mErr << "--web-connect needs --web\n";
      return 2;
    }
    const std::string origins = o.get("--web-connect");
    for (size_t at = 0; at <= origins.size();) {
      const size_t comma = std::min(origins.find(',', at), origins.size());
      const std::string origin = origins.substr(at, comma - at);
      // Only scheme://host[:port]: the policy must not be widened by anything else.
      static const std::regex kOrigin(R"(https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?|https?://\[[0-9A-Fa-f:]+\](:[0-9]{1,5})?)");
      if (!std::regex_match(origin, kOrigin)) {
        mErr << "--web-connect needs origins like http://127.0.0.1:8090, not \"" << origin << "\"\n";
        return 2;
      }
      config.webConnect.push_back(origin);
      at = comma + 1;
    }
  }
  for (auto [name, target] : {std::pair<const char*, int*>{"--threads", &config.threads},
                              {"--workers", &config.workerThreads},
                              {"--max-connections", &config.maxConnections},
                              {"--max-connections-per-address", &config.maxConnectionsPerAddress},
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
  for (auto [name, target] : {std::pair<const char*, int64_t*>{"--node-quota", &config.quotas.nodes},
                              {"--byte-quota", &config.quotas.bytes},
                              {"--write-limit", &config.quotas.writesPerMinute},
                              {"--session-quota", &config.quotas.sessions}}) {
    if (!o.has(name)) continue;
    auto v = parseInt(o.get(name));
    if (!v || *v < 1) {
      mErr << name << " needs a whole number of at least 1\n";
      return 2;
    }
    *target = *v;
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
  if (terms.startsMs && terms.expiresMs && *terms.startsMs >= *terms.expiresMs) {
    mErr << "--starts " << o.get("--starts") << " is not before --expires " << o.get("--expires")
         << ": the coupon could never be redeemed\n";
    return 2;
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
    // The file first: codes that exist only in the database reach no player.
    std::ofstream csv(o.get("--out"));
    csv << "code\n" << std::flush;
    if (!csv) {
      mErr << "cannot write " << o.get("--out") << "; no code was created\n";
      return 1;
    }
    auto codes = coupons.createBatch(o.get("--prefix"), static_cast<int>(*count), terms);
    if (!codes) {
      csv.close();
      std::error_code ec;
      std::filesystem::remove(o.get("--out"), ec);
      return fail(codes.status());
    }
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

int Cli::quota(Options& o) {
  const std::string sub = o.positional.size() > 1 ? o.positional[1] : "";
  if ((sub != "show" && sub != "set") || o.positional.size() != 3) return usage("quota", 2);
  const std::string account = o.positional[2];
  if (account.size() != 32 || account.find_first_not_of("0123456789abcdef") != std::string::npos) {
    mErr << "an account is 32 lowercase hex digits, as the server's log names it\n";
    return 2;
  }
  QuotaOverrides changes;
  std::set<std::string> reset;
  for (auto [name, target] : {std::pair<const char*, std::optional<int64_t>*>{"--nodes", &changes.nodes},
                              {"--bytes", &changes.bytes},
                              {"--writes", &changes.writesPerMinute},
                              {"--sessions", &changes.sessions}}) {
    if (!o.has(name)) continue;
    if (o.get(name) == "default") {
      reset.insert(name);
      continue;
    }
    auto v = parseInt(o.get(name));
    if (!v || *v < 0) {
      mErr << name << " needs a whole number (0 or more) or the word default\n";
      return 2;
    }
    *target = *v;
  }
  auto store = openFor(o.get("--db"));
  if (!store) {
    mErr << store.status().message() << "\n";
    return 1;
  }
  QuotaOverrides now;
  Status st = (*store)->write([&](Tx& tx) -> Status {
    auto exists = tx.query("SELECT 1 FROM accounts WHERE id = $1", {P(account)});
    if (!exists) return exists.status();
    if (exists->empty()) return Status::error(Code::NotFound, "no account " + account);
    auto current = Quotas::overrides(tx, account);
    if (!current) return current.status();
    now = *current;
    if (sub == "show") return Status::ok();
    auto apply = [&](const char* name, std::optional<int64_t>& field, const std::optional<int64_t>& given) {
      if (reset.count(name)) field.reset();
      else if (given) field = given;
    };
    apply("--nodes", now.nodes, changes.nodes);
    apply("--bytes", now.bytes, changes.bytes);
    apply("--writes", now.writesPerMinute, changes.writesPerMinute);
    apply("--sessions", now.sessions, changes.sessions);
    return Quotas::setOverrides(tx, account, now);
  });
  if (!st) {
    mErr << st.message() << "\n";
    return 1;
  }
  auto shown = [](const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string("default"); };
  mOut << account << "\tnodes=" << shown(now.nodes) << " bytes=" << shown(now.bytes)
       << " writes=" << shown(now.writesPerMinute) << " sessions=" << shown(now.sessions) << "\n";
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
