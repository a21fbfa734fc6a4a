// The game's backend as an embeddable object: opens its store, serves the HTTP(S) interface on
// a listening address and stops on request. The command-line program and the desktop game (which
// runs it in-process on 127.0.0.1 with a SQLite file) both use this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/core/Clock.h"
#include "server/core/SvStatus.h"
#include "server/functions/AccountService.h"
#include "server/functions/Quotas.h"

namespace dtserver {

class Store;
class HttpApi;
class Console;

struct ServerConfig {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0 picks a free port; port() tells which
  std::string db = "sqlite:data/dancetiles.sqlite";
  std::string tlsCert;  // both set: HTTPS
  std::string tlsKey;
  int threads = 0;           // I/O threads; 0 is one per core. A connection costs no thread.
  int workerThreads = 128;   // requests that wait on the database run here, so their commits share a flush
  int maxConnections = 10000;  // beyond this a new connection is answered 503 and closed
  // Connections of one client address at most (beyond, 503 and closed), so that one client cannot
  // take every slot. Under trustForwardedFor it counts the forwarded address of each connection's
  // latest request; the balancer's own address is not counted.
  int maxConnectionsPerAddress = 512;
  int pgPoolSize = 32;
  int busyTimeoutMs = 5000;
  RateLimits limits;
  QuotaLimits quotas;
  int64_t reservationTtlMs = 10 * 60 * 1000;
  size_t maxBodyBytes = 64 * 1024;   // after any decoding; 413 beyond
  size_t maxHeaderBytes = 16 * 1024;  // request line and header block; 431 beyond
  int maxHeaders = 100;               // 431 beyond
  int ioTimeoutSeconds = 10;     // a whole request must arrive, and an answer be taken, within this
  int idleTimeoutSeconds = 60;   // a kept-alive connection with no request is closed after this
  int stopGraceMs = 1500;        // on stop, running requests get this long before connections are cut
  // Behind a load balancer every connection comes from the balancer; when set, the client
  // address (for the new-account limit) is the last one the balancer added to X-Forwarded-For.
  bool trustForwardedFor = false;
  NowFn now;                  // the server's clock; the system clock when empty
  // The operators' web console on an address of its own (port 0 picks one); none when empty.
  std::string consoleHost;
  int consolePort = 0;
  // Further host names the console answers under (--console-name), e.g. a tunnel's or proxy's.
  std::vector<std::string> consoleNames;
  // The game's web site (--web): the browser build's folder, served at "/" beside the API.
  std::string webRoot;
  // Further origins the site's page may connect to (--web-connect), e.g. another test server.
  std::vector<std::string> webConnect;
};

class Server {
 public:
  explicit Server(ServerConfig config);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the store and starts listening; returns once connections are accepted.
  Status start();
  // Stops listening, lets the running requests finish and closes the store. Safe to call twice.
  void stop();

  int port() const { return mPort; }
  int consolePort() const { return mConsolePort; }
  Store* store() { return mStore.get(); }

  struct Transport;  // the connections and their threads, known only to Server.cpp

 private:
  Status startConsole();
  ServerConfig mConfig;
  std::unique_ptr<Store> mStore;
  std::unique_ptr<HttpApi> mApi;
  std::unique_ptr<Transport> mTransport;
  std::unique_ptr<Console> mConsole;
  std::unique_ptr<Transport> mConsoleTransport;
  int mConsolePort = 0;
  int mPort = 0;
};

}  // namespace dtserver
