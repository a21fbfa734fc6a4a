#include "server/http/Server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>

#include "server/console/Console.h"
#include "server/core/ServerLog.h"
#include "server/http/HttpApi.h"
#include "server/store/Store.h"

namespace dtserver {

Server::Server(ServerConfig config) : mConfig(std::move(config)) {
  if (!mConfig.now) mConfig.now = systemNowMs;
}

Server::~Server() { stop(); }

Status Server::start() {
  StoreConfig sc;
  sc.url = mConfig.db;
  sc.busyTimeoutMs = mConfig.busyTimeoutMs;
  sc.poolSize = mConfig.pgPoolSize;
  auto store = openStore(sc);
  if (!store) return store.status();
  mStore = std::move(store.value());

  if (!mConfig.tlsCert.empty() || !mConfig.tlsKey.empty()) {
    if (mConfig.tlsCert.empty() || mConfig.tlsKey.empty()) return badRequest("HTTPS needs both --tls-cert and --tls-key");
    auto tls = std::make_unique<httplib::SSLServer>(mConfig.tlsCert.c_str(), mConfig.tlsKey.c_str());
    if (!tls->is_valid()) return badRequest("the TLS certificate or key cannot be loaded");
    mHttp = std::move(tls);
  } else {
    mHttp = std::make_unique<httplib::Server>();
  }
  const int threads = mConfig.threads > 0 ? mConfig.threads : 1;
  mHttp->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // Without these, every answer waits for Nagle's algorithm and connections close after five
  // requests.
  mHttp->set_tcp_nodelay(true);
  mHttp->set_keep_alive_max_count(100000);
  // An idle kept-alive connection holds a worker thread; let it go after a few seconds.
  mHttp->set_keep_alive_timeout(std::min(5, std::max(1, mConfig.ioTimeoutSeconds)));
  mHttp->set_read_timeout(mConfig.ioTimeoutSeconds, 0);
  mHttp->set_write_timeout(mConfig.ioTimeoutSeconds, 0);
  mHttp->set_payload_max_length(mConfig.maxBodyBytes);

  // httplib listens with a backlog of 5, so a burst of new connections (64 players arriving at
  // once) loses SYNs and waits a second for each retransmission. Keep the listening socket and
  // widen its backlog once it is bound.
  // SO_REUSEADDR only: httplib's default SO_REUSEPORT would let a second server start on the
  // same port and silently take half of the players.
  mHttp->set_socket_options([this](int fd) {
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    mListenFd = fd;
  });

  mApi = std::make_unique<HttpApi>(*mStore, mConfig);
  auto serve = [this](const httplib::Request& q, httplib::Response& r) {
    HttpRequest req;
    req.method = q.method;
    req.target = q.target;
    req.parseTarget();
    for (const auto& [name, value] : q.headers) req.headers.emplace_back(name, value);
    req.body = q.body;
    req.clientAddress = q.remote_addr;
    HttpResponse res = mApi->handle(req);
    r.status = res.status;
    for (const auto& [name, value] : res.headers) r.set_header(name, value);
    r.set_content(std::move(res.body), res.contentType.c_str());
  };
  // [\s\S] and not '.': a decoded path may hold a line break.
  const char* kAny = R"([\s\S]*)";
  mHttp->Get(kAny, serve);
  mHttp->Post(kAny, serve);
  mHttp->Put(kAny, serve);
  mHttp->Patch(kAny, serve);
  mHttp->Delete(kAny, serve);
  // Answers httplib gives on its own (body too large 413, bad request line 400) also carry a
  // JSON error.
  mHttp->set_error_handler([this](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    std::string message = res.status == 404   ? "no such function"
                          : res.status == 413 ? "the request body is too large"
                                              : "the request was refused";
    res.set_content("{\"error\":\"" + message + "\"}", "application/json");
    mApi->metrics().record(Fn::Other, res.status, 0);
  });

  if (mConfig.port == 0) {
    mPort = mHttp->bind_to_any_port(mConfig.host);
    if (mPort <= 0) return unavailable("cannot listen on " + mConfig.host);
  } else {
    if (!mHttp->bind_to_port(mConfig.host, mConfig.port))
      return unavailable("cannot listen on " + mConfig.host + ":" + std::to_string(mConfig.port));
    mPort = mConfig.port;
  }
  if (mListenFd >= 0) ::listen(mListenFd, 1024);
  // The socket listens from here on; the accept loop runs on its own thread.
  mThread = std::thread([this] { mHttp->listen_after_bind(); });
  // stop() only reaches a loop that runs; wait for it so an early stop cannot be lost.
  while (!mHttp->is_running()) std::this_thread::yield();
  if (!mConfig.consoleHost.empty())
    if (auto st = startConsole(); !st) return st;
  logInfo("serving on " + mConfig.host + ":" + std::to_string(mPort) + (mConfig.tlsCert.empty() ? "" : " (HTTPS)") +
          " with the " + mStore->kind() + " store");
  return Status::ok();
}

Status Server::startConsole() {
  ConsoleConfig cc;
  cc.tls = !mConfig.tlsCert.empty();
  cc.now = mConfig.now;
  cc.reservationTtlMs = mConfig.reservationTtlMs;
  cc.metricsText = [this] { return mApi->metrics().prometheusText(); };
  mConsole = std::make_unique<Console>(*mStore, cc);
  if (cc.tls)
    mConsoleHttp = std::make_unique<httplib::SSLServer>(mConfig.tlsCert.c_str(), mConfig.tlsKey.c_str());
  else
    mConsoleHttp = std::make_unique<httplib::Server>();
  mConsoleHttp->new_task_queue = [] { return new httplib::ThreadPool(8); };
  mConsoleHttp->set_read_timeout(mConfig.ioTimeoutSeconds, 0);
  mConsoleHttp->set_write_timeout(mConfig.ioTimeoutSeconds, 0);
  mConsoleHttp->set_payload_max_length(mConfig.maxBodyBytes);
  auto serve = [this](const httplib::Request& q, httplib::Response& r) {
    HttpRequest req;
    req.method = q.method;
    req.target = q.target;
    req.parseTarget();
    for (const auto& [name, value] : q.headers) req.headers.emplace_back(name, value);
    req.body = q.body;
    req.clientAddress = q.remote_addr;
    HttpResponse res = mConsole->handle(req);
    r.status = res.status;
    for (const auto& [name, value] : res.headers) r.set_header(name, value);
    r.set_content(std::move(res.body), res.contentType.c_str());
  };
  mConsoleHttp->Get(R"([\s\S]*)", serve);
  mConsoleHttp->Post(R"([\s\S]*)", serve);
  if (mConfig.consolePort == 0) {
    mConsolePort = mConsoleHttp->bind_to_any_port(mConfig.consoleHost);
    if (mConsolePort <= 0) return unavailable("cannot listen on " + mConfig.consoleHost + " for the console");
  } else {
    if (!mConsoleHttp->bind_to_port(mConfig.consoleHost, mConfig.consolePort))
      return unavailable("cannot listen on " + mConfig.consoleHost + ":" + std::to_string(mConfig.consolePort) +
                         " for the console");
    mConsolePort = mConfig.consolePort;
  }
  mConsoleThread = std::thread([this] { mConsoleHttp->listen_after_bind(); });
  while (!mConsoleHttp->is_running()) std::this_thread::yield();
  logInfo("operators' console on " + mConfig.consoleHost + ":" + std::to_string(mConsolePort));
  return Status::ok();
}

void Server::stop() {
  if (mConsoleHttp) mConsoleHttp->stop();
  if (mConsoleThread.joinable()) mConsoleThread.join();
  mConsoleHttp.reset();
  mConsole.reset();
  if (mHttp) mHttp->stop();
  if (mThread.joinable()) mThread.join();
  mHttp.reset();
  mApi.reset();
  mStore.reset();
}

}  // namespace dtserver
