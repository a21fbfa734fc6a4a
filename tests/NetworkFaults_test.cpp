// The start-up of the real game against the real server with a fault-injecting proxy between
// them: every failure a network fault causes ends in its notice within its time-outs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/net/Http.h"
#include "server/http/Server.h"
#include "support/BoardSceneFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the real game binary headless against an in-process server with a proxy in between, and
// judges each start by its printed text, its duration and its exit code. A child started by
// `spawn` writes into one pipe; `readUntil` collects that text until an awaited phrase appears,
// and `finish` drains the rest and reaps the child. The fixture starts the server first, because
// the proxy needs its port, and the game in turn is given the proxy's port. One test takes a new
// proxy and data folder for each fault; the other keeps both over two starts, so that what the
// first start stored is there for the second.
struct Process {
  // Stays -1 when nothing was started; `stopProxy` acts only on a pid above 0.
  pid_t pid = -1;
  int out = -1;  // stdout and stderr together
};

// Forks and executes `binary`, and hands back the pid with the read end of the pipe that carries
// the child's output. When the pipe can't be made, the result is a default Process.
Process spawn(const std::string& binary, const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // A child outlives no test: when the test process ends, however it ends, so does the child.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The copies on stdout and stderr survive execv, so the original descriptors can be closed
    // below.
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    // execv wants argv[0] to be the program itself and the list to end in a null pointer. The
    // strings are borrowed, which works because the child has its own copy of the parent's memory
    // until execv replaces it.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
    // from the test process, which exit would run and flush a second time.
    _exit(127);
  }
  // While the parent held this write end, read would never report the end of the output, even
  // after the child had gone.
  close(fds[1]);
  return {pid, fds[0]};
}

// Reads until `needle` shows up, the process closes its output, or `limit` passes.
bool readUntil(Process& p, std::string& text, const std::string& needle, std::chrono::seconds limit) {
  // Fixed once, so that a child which keeps printing can't stretch the limit with each read.
  const auto deadline = Clock::now() + limit;
  char buf[4096];
  // The whole text is searched each time, so a needle split over two reads is still found, and one
  // that an earlier call already collected returns at once.
  while (text.find(needle) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{p.out, POLLIN, 0};
    // A time-out or an interrupting signal goes back to the deadline check instead of failing
    // here.
    if (poll(&pfd, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = read(p.out, buf, sizeof buf);
    if (n <= 0) return text.find(needle) != std::string::npos;
    text.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Collects the remaining output, then waits for the process and returns its exit code, or -1 when
// a signal ended it or it had to be killed. The limit applies once to the output and again to the
// exit, so a call with 10 seconds can take about 20.
int finish(Process& p, std::string& text, std::chrono::seconds limit) {
  // This needle isn't expected in any output, so the call reads on until the pipe closes or the
  // limit passes.
  readUntil(p, text, "\x01never", limit);
  close(p.out);
  // Its output is closed; the process itself ends in a moment (at most `limit`).
  int status = 0;
  const auto deadline = Clock::now() + limit;
  while (waitpid(p.pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(p.pid, SIGKILL);
      // SIGKILL can't be caught, so this blocking wait ends soon and leaves no zombie behind.
      waitpid(p.pid, &status, 0);
      return -1;
    }
    usleep(10000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class NetworkFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dtserver::ServerConfig config;
    // Port 0 lets the system choose a free one; `startProxy` asks the running server which it got.
    config.port = 0;
    config.db = "sqlite:" + (folder.path() / "server.sqlite").string();
    config.threads = 16;
    // Every start comes from the same local address and most of them register a new device, so the
    // limits lie far above what the rows need. A row must fail by its own fault and not by a quota
    // that earlier rows used up.
    config.limits.devicesPerHourPerAddress = 10000;
    config.limits.userCodesPerHour = 10000;
    server = std::make_unique<dtserver::Server>(config);
    ASSERT_TRUE(server->start().isOk());
  }
  void TearDown() override { server->stop(); }

  // Starts the proxy with these rules; returns its port (0 when it did not start).
  int startProxy(const std::vector<std::string>& rules) {
    std::vector<std::string> args{"--upstream", "127.0.0.1:" + std::to_string(server->port()), "--listen", "127.0.0.1:0"};
    for (const auto& r : rules) {
      args.push_back("--rule");
      args.push_back(r);
    }
    proxy = spawn(DT_FAULT_PROXY, args);
    std::string text;
    // The first newline shows that the line with the port is complete. From a line ending in
    // ":40123" the digits after the last colon give 40123; stoi stops at the newline.
    if (!readUntil(proxy, text, "\n", std::chrono::seconds(10))) return 0;
    const auto at = text.rfind(':');
    return at == std::string::npos ? 0 : std::stoi(text.substr(at + 1));
  }
  void stopProxy() {
    if (proxy.pid > 0) {
      kill(proxy.pid, SIGKILL);
      waitpid(proxy.pid, nullptr, 0);
      close(proxy.out);
      // Back to the defaults, so that a second call does nothing instead of signalling a pid that
      // may by then belong to another process.
      proxy = {};
    }
  }

  // Declared before the server, so it is destroyed after it and the database's folder outlasts its
  // user.
  test::TempFolder folder;
  std::unique_ptr<dtserver::Server> server;
  Process proxy;
};

TEST_F(NetworkFaultsTest, EveryStartupFailureShowsItsNoticeWithinItsTimeOuts) {
  const struct {
    const char* name;
    std::vector<std::string> rules;
    const char* notice;  // nullptr: the board opens
    int boundSeconds;    // from launch: the bar's stages, the waits and the time-outs on the path
  } rows[] = {
      {"health refused", {"/healthz=refuse"}, "Popup_Splash_InternetFail_Title", 8},
      {"health reset", {"/healthz=reset"}, "Popup_Splash_InternetFail_Title", 8},
      {"date unavailable", {"/date=status:503"}, "Popup_Splash_InternetFail_Title", 10},
      {"date reset", {"/date=reset"}, "Popup_Splash_InternetFail_Title", 10},
      {"date not a date", {"/date=body:later"}, "Popup_Splash_InternetFail_Title", 10},
      {"version refused", {"/latestVersion=refuse"}, "Popup_Splash_InternetFail_Title", 10},
      {"version error", {"/latestVersion=status:500"}, "Popup_Splash_InternetFail_Title", 10},
      {"version cut short", {"/latestVersion=truncate"}, "Popup_Splash_InternetFail_Title", 10},
      {"version unreadable", {"/latestVersion=body:1.0.0-release.4+30"}, "Popup_Splash_InternetFail_Title", 10},
      {"registration refused", {"/auth/device=status:503"}, "Popup_Splash_LoginFail_Title", 14},
      {"user code empty", {"/generateUniqueCode=body:"}, "Popup_Splash_LoginFail_Title", 14},
      {"session read reset", {"/db/Dummy-Sessions/*=reset"}, "Popup_Splash_LoginFail_Title", 14},
      {"record unavailable", {"/db/Dummy-PlayData/*=status:503"}, "Popup_Splash_DataLoadingFailed_Title", 20},
      {"record cut short", {"/db/Dummy-PlayData/*=truncate"}, "Popup_Splash_DataLoadingFailed_Title", 20},
      {"slow date", {"/date=delay:300"}, nullptr, 14},
      // One stall per kind of time-out: a 5-second function and a 10-second account call.
      {"version stalls", {"/latestVersion=stall"}, "Popup_Splash_InternetFail_Title", 15},
      {"user code stalls", {"/generateUniqueCode=stall"}, "Popup_Splash_LoginFail_Title", 32},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const int port = startProxy(row.rules);
    ASSERT_GT(port, 0);
    // A new folder makes each row a first start. With a kept account the game would skip
    // /auth/device and /generateUniqueCode, and the rules for those paths would never apply.
    test::TempFolder data;
    const auto started = Clock::now();
    Process game = spawn(DT_GAME_BINARY, {"--headless", "--realtime", "--data-dir", data.path().string(), "--server",
                                          "http://127.0.0.1:" + std::to_string(port), "--frames", "0"});
    std::string text;
    const std::string awaited = row.notice ? std::string("start-up notice: ") + row.notice : "board scene shown";
    // Waits 10 seconds past the bound, so a late notice is reported as late and not as missing:
    // with a bound of 8 the wait lasts up to 18.
    const bool seen = readUntil(game, text, awaited, std::chrono::seconds(row.boundSeconds + 10));
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_TRUE(seen) << text;
    EXPECT_LT(seconds, row.boundSeconds) << text;
    if (row.notice) {
      EXPECT_EQ(finish(game, text, std::chrono::seconds(10)), 1) << "the notice's confirm ends the game with 1";
    } else {
      // With the board open, no notice ends the game, so the test ends it; the exit code doesn't
      // matter here.
      kill(game.pid, SIGTERM);
      finish(game, text, std::chrono::seconds(10));
    }
    // Checked after `finish`, when the text holds the whole run: the slow date must not have
    // raised a notice at any moment.
    EXPECT_EQ(text.find("start-up notice") != std::string::npos, row.notice != nullptr) << text;
    stopProxy();
  }
}

// A first and a second start against the real server (through the proxy, which lists every call).
TEST_F(NetworkFaultsTest, AFirstStartRegistersAndALaterOneReusesTheAccountAndTheCode) {
  // Without rules the proxy lets every call through and only lists it.
  const int port = startProxy({});
  ASSERT_GT(port, 0);
  test::TempFolder data;
  auto play = [&] {
    Process game = spawn(DT_GAME_BINARY, {"--headless", "--realtime", "--data-dir", data.path().string(), "--server",
                                          "http://127.0.0.1:" + std::to_string(port), "--frames", "360"});
    std::string text;
    EXPECT_TRUE(readUntil(game, text, "board scene shown", std::chrono::seconds(20))) << text;
    EXPECT_EQ(finish(game, text, std::chrono::seconds(20)), 0) << text;
  };
  // Returns what the proxy has printed since the last call. The needle isn't expected, so it reads
  // for the full time: `settle` cut down to whole seconds, plus one. With 0 ms that is one second.
  auto calls = [&](std::chrono::milliseconds settle) {
    std::string text;
    readUntil(proxy, text, "\x01never", std::chrono::duration_cast<std::chrono::seconds>(settle) + std::chrono::seconds(1));
    return text;
  };
  play();
  // Must be read before the second start, or the calls of both would run together in one text.
  const std::string first = calls(std::chrono::milliseconds(0));
  play();
  const std::string second = calls(std::chrono::milliseconds(0));
  auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(first, "/auth/device pass"), 1) << first;
  EXPECT_EQ(count(first, "/generateUniqueCode pass"), 1) << first;
  EXPECT_EQ(count(first, "/db/Dummy-Sessions/"), 2) << "read, then claimed: " << first;
  EXPECT_EQ(count(first, "/db/Dummy-Users/"), 1) << first;
  EXPECT_EQ(count(first, "/db/Dummy-PlayData/"), 1) << first;
  // Searched without "pass", so that a call with any outcome would count.
  EXPECT_EQ(count(second, "/auth/device"), 0) << second;
  EXPECT_EQ(count(second, "/generateUniqueCode"), 0) << second;
  EXPECT_EQ(count(second, "/db/Dummy-Sessions/"), 1) << second;
  EXPECT_EQ(count(second, "/db/Dummy-PlayData/"), 1) << second;

  // What the tree holds, read with the account the game kept (a file only the player may read).
  const std::filesystem::path accounts = data.path() / "accounts.json";
  EXPECT_EQ(std::filesystem::status(accounts).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::ifstream in(accounts);
  const auto kept = nlohmann::json::parse(in);
  ASSERT_EQ(kept.size(), 1u);
  const std::string account = kept.begin().value()["account"], secret = kept.begin().value()["secret"];
  // Asks the server directly, past the proxy.
  engine::net::CurlTransport http;
  auto get = [&](const std::string& path) {
    engine::net::HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(server->port()) + path;
    r.headers = {{"Authorization", "Bearer " + account + ":" + secret}};
    auto task = http.send(r);
    while (!task->isCompleted()) usleep(1000);
    return task->result();
  };
  const auto session = get("/db/Dummy-Sessions/" + account);
  // Parsed without exceptions: a body that isn't JSON gives a discarded value, which fails the
  // is_string check and gets printed.
  const auto code = nlohmann::json::parse(session.body, nullptr, false);
  ASSERT_TRUE(code.is_string()) << session.body;
  // The two records point at each other: the session under the account holds the user code, and
  // the entry under that code must lead back to the account.
  const auto users = get("/db/Dummy-Users/" + code.get<std::string>());
  EXPECT_EQ(nlohmann::json::parse(users.body, nullptr, false), (nlohmann::json{{"Dummy", account}}));
}

}  // namespace
