// The transport: Boost.Beast over Asio. A few I/O threads carry every connection (an idle or slow
// one costs no thread), each running its own event loop so that they share no lock; requests
// that wait on the database run on a worker pool so that their commits can share one flush.
// Everything a client sends is bounded before it is buffered.
#include "server/http/Server.h"

#include <sys/resource.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/console/Console.h"
#include "server/core/ServerLog.h"
#include "server/http/HttpApi.h"
#include "server/http/HttpMessage.h"
#include "server/http/RequestFraming.h"
#include "server/store/Store.h"
#include "server/tree/JsonTree.h"

namespace dtserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

std::string errorBody(std::string_view message) { return dumpJson(nlohmann::json{{"error", message}}); }


}  // namespace

// What the connections of one listening address share: settings, the functions that answer
// them, the registry used to stop them.
struct Server::Transport {
  // Answers a request through the reply it is given, at once or later from another thread.
  using Handler = std::function<void(const HttpRequest&, std::function<void(HttpResponse)>)>;
  Transport(const ServerConfig& c, Handler h, std::function<bool(const HttpRequest&)> quick, Metrics& m, int ioThreads,
            int workerThreads)
      : config(c),
        handle(std::move(h)),
        answersAtOnce(std::move(quick)),
        metrics(m),
        loops(makeLoops(ioThreads)),
        workers(static_cast<size_t>(std::max(1, workerThreads))),
        acceptor(*loops.front().io) {}

  // Answers that other threads hand to one loop. One flush of the store finishes dozens of saves
  // at once: they wait here and the loop is woken once for all of them, instead of once each.
  struct Inbox {
    std::mutex mutex;
    std::vector<std::function<void()>> waiting;
    bool woken = false;
  };
  struct Loop {
    std::unique_ptr<asio::io_context> io;
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning;
    // Last: what still waits here when the transport goes holds connections, whose sockets
    // must close while their loop is still there.
    std::unique_ptr<Inbox> inbox = std::make_unique<Inbox>();
  };
  static std::vector<Loop> makeLoops(int n) {
    std::vector<Loop> out;
    for (int i = 0; i < n; ++i) {
      auto io = std::make_unique<asio::io_context>(1);
      auto guard = asio::make_work_guard(*io);
      out.push_back(Loop{std::move(io), std::move(guard)});
    }
    return out;
  }
  // Runs `fn` on loop `index`, from any thread.
  void deliver(size_t index, std::function<void()> fn) {
    Inbox& box = *loops[index].inbox;
    {
      std::lock_guard lock(box.mutex);
      box.waiting.push_back(std::move(fn));
      if (box.woken) return;
      box.woken = true;
    }
    asio::post(*loops[index].io, [&box] {
      std::vector<std::function<void()>> now;
      {
        std::lock_guard lock(box.mutex);
        now.swap(box.waiting);
        box.woken = false;
      }
      for (auto& f : now) f();
    });
  }

  struct Session {
    virtual ~Session() = default;
    virtual void stopSoon() = 0;  // on its own executor
    virtual asio::any_io_executor executor() = 0;
  };

  const ServerConfig& config;
  Handler handle;
  std::function<bool(const HttpRequest&)> answersAtOnce;
  Metrics& metrics;
  // The registry comes before the I/O context: connections still queued there when it is
  // destroyed take themselves out of the registry.
  std::mutex mutex;
  std::condition_variable allClosed;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  std::unordered_map<std::string, int> perAddress;  // open connections counted to each address
  std::vector<Loop> loops;
  size_t nextLoop = 0;  // the loop of the next connection; only the accepting loop touches it
  asio::thread_pool workers;
  tcp::acceptor acceptor;
  std::optional<asio::ssl::context> tls;
  std::vector<std::thread> threads;
  std::atomic<bool> stopping{false};
  // Requests handed on and not yet answered: their answers reach the loops, which must outlive them.
  int unanswered = 0;
  std::condition_variable allAnswered;

  void handedOn() {
    std::lock_guard lock(mutex);
    ++unanswered;
  }
  void answered() {
    std::lock_guard lock(mutex);
    if (--unanswered == 0) allAnswered.notify_all();
  }

  void add(const std::shared_ptr<Session>& s) {
    std::lock_guard lock(mutex);
    sessions.emplace(s.get(), s);
  }
  void remove(Session* s) {
    std::lock_guard lock(mutex);
    sessions.erase(s);
    if (sessions.empty()) allClosed.notify_all();
  }
  size_t open() {
    std::lock_guard lock(mutex);
    return sessions.size();
  }
  // Counts a connection to `to` instead of `from` (either may be empty: none); false, and nothing
  // changed, when `to` already has as many as one address may have.
  bool countTo(const std::string& from, const std::string& to) {
    if (from == to) return true;
    std::lock_guard lock(mutex);
    if (!to.empty()) {
      int& n = perAddress[to];
      if (n >= std::max(1, config.maxConnectionsPerAddress)) return false;
      ++n;
    }
    if (!from.empty())
      if (auto it = perAddress.find(from); it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    return true;
  }

  // Binds and listens on host:port (0 picks a port), with TLS when both files are given.
  Status listen(const std::string& host, int port, const std::string& cert, const std::string& key);
  void start();
  void accept();
  void refuseBusy(tcp::socket socket);
  void stop();
};

namespace {

template <class Stream>
class Connection : public Server::Transport::Session, public std::enable_shared_from_this<Connection<Stream>> {
 public:
  // `counted`: the address this connection already counts against (empty: none yet); `loop`: the
  // index of the loop that carries it.
  Connection(Server::Transport& t, size_t loop, Stream stream, std::string peer, std::string counted)
      : mT(t),
        mLoop(loop),
        mStream(std::move(stream)),
        mPeer(std::move(peer)),
        mCounted(std::move(counted)),
        mBuffer(t.config.maxHeaderBytes + kReadSlack) {}
  ~Connection() override {
    mT.countTo(mCounted, "");
    mT.remove(this);
  }

  asio::any_io_executor executor() override { return mStream.get_executor(); }

  void start() {
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      awaitRequest();
    } else {
      lowest().expires_after(std::chrono::seconds(mT.config.ioTimeoutSeconds));
      mStream.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
        if (ec) return self->closeNow();
        self->awaitRequest();
      });
    }
  }

  // A stop closes a connection that is between requests or still receiving one at once; one
  // whose request is being answered gets its answer, then closes.
  void stopSoon() override {
    mStopping = true;
    if (!mBusy) closeNow();
  }

 private:
  beast::tcp_stream& lowest() { return beast::get_lowest_layer(mStream); }

  void closeNow() {
    beast::error_code ec;
    lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
    lowest().close();
  }

  // Bytes a connection may hold unparsed beyond the header limit: one read of a body, a chunk's
  // size line, the trailers. The buffer never grows past the two together, so no client can make
  // the server hold more for it, however long a line it sends.
  static constexpr size_t kReadSlack = 4096;
  // Waits (up to the idle time) for the first byte of the next request, then gives the whole
  // request its deadline.
  void awaitRequest() {
    if (mStopping) return closeNow();
    if (mBuffer.size() > 0) return readHeader();
    // A connection that once carried a large request does not keep its buffer while idle.
    if (mBuffer.capacity() > 16 * 1024) mBuffer.shrink_to_fit();
    lowest().expires_after(std::chrono::seconds(mT.config.idleTimeoutSeconds));
    mStream.async_read_some(mBuffer.prepare(1024), [self = this->shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return self->closeNow();
      self->mBuffer.commit(n);
      self->readHeader();
    });
  }

  void readHeader() {
    lowest().expires_after(std::chrono::seconds(mT.config.ioTimeoutSeconds));
    collectHeader();
  }

  std::string_view buffered() const {
    auto data = mBuffer.data();
    return {static_cast<const char*>(data.data()), data.size()};
  }

  framing::Limits limits() const {
    return {mT.config.maxHeaderBytes, static_cast<size_t>(std::max(0, mT.config.maxHeaders)), mT.config.maxBodyBytes};
  }

  // Gathers the whole header block before the parser sees it, so that its size is counted exactly
  // and a folded line (obsolete, and read differently by different parsers) is refused.
  void collectHeader() {
    if (const size_t blank = framing::leadingBlankLines(buffered()); blank > 0) mBuffer.consume(blank);
    const framing::HeaderBlock block = framing::checkHeaderBlock(buffered(), mT.config.maxHeaderBytes);
    if (block.refusal) return refuse(*block.refusal);
    if (block.complete) return parseHeader();
    const size_t room = std::min<size_t>(4096, mT.config.maxHeaderBytes - buffered().size());
    mStream.async_read_some(mBuffer.prepare(room), [self = this->shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return self->closeNow();
      self->mBuffer.commit(n);
      self->collectHeader();
    });
  }

  void parseHeader() {
    mParser.emplace();
    framing::configure(*mParser, limits());
    http::async_read_header(mStream, mBuffer, *mParser,
                            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
  }

  std::optional<Refusal> refusalOf(beast::error_code ec) { return framing::refusalOf(ec); }

  void onHeader(beast::error_code ec) {
    if (ec) {
      if (auto r = refusalOf(ec)) return refuse(*r);
      return closeNow();
    }
    if (auto r = framing::checkHead(*mParser, static_cast<size_t>(std::max(0, mT.config.maxHeaders)), mHeadSize))
      return refuse(*r);
    mHeadFields = framing::headFields(*mParser);
    const auto& head = mParser->get();
    if (mParser->is_done()) return onRequest();
    if (auto expect = head.find(http::field::expect); expect != head.end()) {
      if (!beast::iequals(expect->value(), "100-continue")) return refuse({417, "the expectation cannot be met"});
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      return asio::async_write(mStream, asio::buffer(kContinue.data(), kContinue.size()),
                               [self = this->shared_from_this()](beast::error_code e, size_t) {
                                 if (e) return self->closeNow();
                                 self->readBody();
                               });
    }
    readBody();
  }

  void readBody() {
    http::async_read(mStream, mBuffer, *mParser, [self = this->shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        if (auto r = self->refusalOf(ec)) return self->refuse(*r);
        return self->closeNow();
      }
      self->onRequest();
    });
  }

  void onRequest() {
    lowest().expires_never();
    auto& msg = mParser->get();
    // Trailers arrive as fields after the body; they get the header's limits.
    if (auto r = framing::checkTrailers(*mParser, mHeadSize, limits())) return refuse(*r);
    // Behind a balancer a connection counts against the client that its balancer names.
    HttpRequest req;
    req.headers = std::move(mHeadFields);
    if (mT.config.trustForwardedFor) {
      if (const std::string xff = req.headerValue("X-Forwarded-For"); !xff.empty()) {
        std::string client = forwardedClient(xff);
        if (!client.empty()) {
          if (!mT.countTo(mCounted, client)) return refuse({503, "the server is busy; try again", true});
          mCounted = std::move(client);
        }
      }
    }
    req.method = std::string(msg.method_string());
    req.target = std::string(msg.target());
    req.parseTarget();
    req.body = std::move(msg.body());
    req.clientAddress = mPeer;
    mHead = req.method == "HEAD";
    mKeepAlive = msg.keep_alive();
    mVersion = msg.version();
    mParser.reset();
    mBusy = true;
    if (mT.answersAtOnce(req)) {
      HttpResponse res;
      mT.handle(req, [&res](HttpResponse r) { res = std::move(r); });
      return answer(std::move(res));
    }
    mT.handedOn();
    asio::post(mT.workers, [self = this->shared_from_this(), req = std::move(req)] {
      self->mT.handle(req, [self](HttpResponse res) mutable {
        Server::Transport& t = self->mT;
        t.deliver(self->mLoop, [self, res = std::move(res)]() mutable { self->answer(std::move(res)); });
        // Our hold on the connection goes before the transport may stop.
        self.reset();
        t.answered();
      });
    });
  }

  void answer(HttpResponse res) {
    mBusy = false;
    // After any error the connection closes: whatever the client sends next cannot be trusted
    // to start a new request.
    const bool keep = mKeepAlive && res.status < 400 && !mStopping && !mT.stopping;
    mResponse.emplace();
    auto& out = *mResponse;
    out.version(mVersion);
    out.result(static_cast<unsigned>(res.status));
    for (auto& [name, value] : res.headers) out.insert(name, value);
    if (!res.contentType.empty()) out.set(http::field::content_type, res.contentType);
    out.keep_alive(keep);
    if (mHead) {
      out.set(http::field::content_length, std::to_string(res.body.size()));
    } else {
      out.body() = std::move(res.body);
      out.prepare_payload();
    }
    write(keep);
  }

  void refuse(const Refusal& r) {
    mT.metrics.record(Fn::Other, r.status, 0);
    mParser.reset();
    mResponse.emplace();
    auto& out = *mResponse;
    out.version(11);
    out.result(static_cast<unsigned>(r.status));
    out.set(http::field::content_type, "application/json");
    if (r.retrySoon) out.set(http::field::retry_after, "1");
    out.keep_alive(false);
    out.body() = errorBody(r.message);
    out.prepare_payload();
    mHead = false;
    write(false);
  }

  void write(bool keep) {
    lowest().expires_after(std::chrono::seconds(mT.config.ioTimeoutSeconds));
    auto* msg = &*mResponse;
    if (mHead) {
      mHeadSerializer.emplace(*msg);
      http::async_write_header(mStream, *mHeadSerializer,
                               [self = this->shared_from_this(), keep](beast::error_code ec, size_t) {
                                 self->mHeadSerializer.reset();
                                 self->afterWrite(ec, keep);
                               });
      return;
    }
    http::async_write(mStream, *msg, [self = this->shared_from_this(), keep](beast::error_code ec, size_t) {
      self->afterWrite(ec, keep);
    });
  }

  void afterWrite(beast::error_code ec, bool keep) {
    mResponse.reset();
    if (ec) return closeNow();
    if (keep) return awaitRequest();
    lingeringClose();
  }

  // Closing with unread request bytes would reset the connection and could destroy the answer
  // before the client reads it: stop sending, then read and drop what still comes, for a moment.
  void lingeringClose() {
    beast::error_code ec;
    lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec || mStopping || mT.stopping) return closeNow();
    mLingerUntil = Clock::now() + std::chrono::seconds(1);
    drain();
  }

  void drain() {
    if (Clock::now() >= mLingerUntil || mDrained > 4 * mT.config.maxBodyBytes + (1 << 20)) return closeNow();
    lowest().expires_at(mLingerUntil);
    mBuffer.clear();
    lowest().async_read_some(mBuffer.prepare(16 * 1024), [self = this->shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return self->closeNow();
      self->mDrained += n;
      self->drain();
    });
  }

  Server::Transport& mT;
  size_t mLoop;
  Stream mStream;
  std::string mPeer;
  std::string mCounted;  // the address this connection counts against
  beast::flat_buffer mBuffer;
  framing::Head mHeadSize;
  std::vector<std::pair<std::string, std::string>> mHeadFields;  // the head as parsed, without trailers
  std::optional<http::request_parser<http::string_body>> mParser;
  std::optional<http::response<http::string_body>> mResponse;
  std::optional<http::response_serializer<http::string_body>> mHeadSerializer;
  bool mHead = false, mKeepAlive = false, mBusy = false, mStopping = false;
  unsigned mVersion = 11;
  size_t mDrained = 0;
  Clock::time_point mLingerUntil;
};

}  // namespace

void Server::Transport::accept() {
  const size_t loop = nextLoop++ % loops.size();
  acceptor.async_accept(*loops[loop].io, [this, loop](beast::error_code ec, tcp::socket socket) {
    if (stopping) return;
    if (ec) {
      // Out of descriptors, for example: wait a moment instead of spinning on the error.
      auto timer = std::make_shared<asio::steady_timer>(*loops.front().io, std::chrono::milliseconds(50));
      timer->async_wait([this, timer](beast::error_code) { accept(); });
      return;
    }
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto peerEndpoint = socket.remote_endpoint(ignored);
    std::string peer = ignored ? std::string() : peerEndpoint.address().to_string();
    // Behind a balancer every connection comes from the balancer: it counts against the client
    // its requests name instead (see onRequest).
    std::string counted = config.trustForwardedFor ? std::string() : peer;
    if (open() >= static_cast<size_t>(std::max(1, config.maxConnections)) || !countTo("", counted)) {
      refuseBusy(std::move(socket));
    } else if (tls) {
      using TlsStream = beast::ssl_stream<beast::tcp_stream>;
      auto c = std::make_shared<Connection<TlsStream>>(*this, loop, TlsStream(beast::tcp_stream(std::move(socket)), *tls),
                                                       std::move(peer), std::move(counted));
      add(c);
      c->start();
    } else {
      auto c = std::make_shared<Connection<beast::tcp_stream>>(*this, loop, beast::tcp_stream(std::move(socket)), std::move(peer),
                                                               std::move(counted));
      add(c);
      c->start();
    }
    accept();
  });
}

// Over the connection cap: a short answer and the door closes, instead of an endless queue.
void Server::Transport::refuseBusy(tcp::socket socket) {
  metrics.record(Fn::Other, 503, 0);
  static const std::string kBusy = [] {
    const std::string body = errorBody("the server is busy; try again");
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 1\r\n"
           "Connection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  }();
  auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
  stream->expires_after(std::chrono::seconds(1));
  asio::async_write(*stream, asio::buffer(kBusy), [stream](beast::error_code, size_t) {
    beast::error_code ec;
    stream->socket().shutdown(tcp::socket::shutdown_both, ec);
    stream->close();
  });
}

void Server::Transport::stop() {
  stopping = true;
  asio::post(acceptor.get_executor(), [this] {
    beast::error_code ec;
    acceptor.close(ec);
  });
  {
    std::vector<std::shared_ptr<Session>> live;
    {
      std::lock_guard lock(mutex);
      for (auto& [raw, weak] : sessions)
        if (auto s = weak.lock()) live.push_back(std::move(s));
    }
    for (auto& s : live) asio::post(s->executor(), [s] { s->stopSoon(); });
  }
  {
    std::unique_lock lock(mutex);
    allClosed.wait_for(lock, std::chrono::milliseconds(std::max(0, config.stopGraceMs)), [this] { return sessions.empty(); });
  }
  // Whatever is still open now is cut: the I/O threads end and the connections with them.
  for (auto& loop : loops) loop.io->stop();
  for (auto& t : threads) t.join();
  threads.clear();
  workers.join();
  // A save handed to the store is answered from its thread: wait for that before the loops go.
  std::unique_lock lock(mutex);
  allAnswered.wait(lock, [this] { return unanswered == 0; });
}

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
  mApi = std::make_unique<HttpApi>(*mStore, mConfig);
  if (!mConfig.webRoot.empty()) {
    auto site = StaticSite::load(mConfig.webRoot, mConfig.webConnect);
    if (!site) return site.status();
    logInfo("serving the web site of " + mConfig.webRoot + " (" + std::to_string((*site)->fileCount()) + " files)");
    mApi->setSite(std::shared_ptr<const StaticSite>(std::move(site.value())));
  }

  // Every open connection is a descriptor: take all the system allows this process.
  if (rlimit lim{}; getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }

  const int ioThreads =
      mConfig.threads > 0 ? mConfig.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  HttpApi* api = mApi.get();
  auto t = std::make_unique<Transport>(
      mConfig, [api](const HttpRequest& req, std::function<void(HttpResponse)> reply) { api->handleThen(req, std::move(reply)); },
      [api](const HttpRequest& req) { return api->answersAtOnce(req); }, mApi->metrics(), ioThreads,
      mConfig.workerThreads);
  if (auto st = t->listen(mConfig.host, mConfig.port, mConfig.tlsCert, mConfig.tlsKey); !st) return st;
  mPort = t->acceptor.local_endpoint().port();
  t->start();
  mTransport = std::move(t);
  if (!mConfig.consoleHost.empty())
    if (auto st = startConsole(); !st) return st;
  logInfo("serving on " + mConfig.host + ":" + std::to_string(mPort) + (mConfig.tlsCert.empty() ? "" : " (HTTPS)") +
          " with the " + mStore->kind() + " store, " + std::to_string(ioThreads) + " I/O threads");
  return Status::ok();
}

Status Server::startConsole() {
  ConsoleConfig cc;
  cc.tls = !mConfig.tlsCert.empty();
  cc.now = mConfig.now;
  cc.reservationTtlMs = mConfig.reservationTtlMs;
  cc.metricsText = [this] { return mApi->metrics().prometheusText(); };
  cc.extraHostNames = mConfig.consoleNames;
  mConsole = std::make_unique<Console>(*mStore, cc);
  Console* console = mConsole.get();
  // A few operators: one I/O thread and a handful of workers are plenty.
  auto t = std::make_unique<Transport>(
      mConfig, [console](const HttpRequest& req, std::function<void(HttpResponse)> reply) { reply(console->handle(req)); },
      [](const HttpRequest&) { return false; }, mApi->metrics(), 1, 8);
  if (auto st = t->listen(mConfig.consoleHost, mConfig.consolePort, mConfig.tlsCert, mConfig.tlsKey); !st)
    return Status::error(st.code(), st.message() + " (the console)");
  mConsolePort = t->acceptor.local_endpoint().port();
  mConsole->setServedAddress(mConfig.consoleHost, mConsolePort);
  t->start();
  mConsoleTransport = std::move(t);
  logInfo("operators' console on " + mConfig.consoleHost + ":" + std::to_string(mConsolePort));
  return Status::ok();
}

Status Server::Transport::listen(const std::string& host, int port, const std::string& cert, const std::string& key) {
  if (!cert.empty() || !key.empty()) {
    if (cert.empty() || key.empty()) return badRequest("HTTPS needs both --tls-cert and --tls-key");
    tls.emplace(asio::ssl::context::tls_server);
    beast::error_code ec;
    tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    tls->use_certificate_chain_file(cert, ec);
    if (!ec) tls->use_private_key_file(key, asio::ssl::context::pem, ec);
    if (ec) return badRequest("the TLS certificate or key cannot be loaded: " + ec.message());
  }
  beast::error_code ec;
  const auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
  if (ec) return badRequest("cannot listen on " + host + ": not an IP address");
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  const std::string where = host + ":" + std::to_string(port);
  acceptor.open(endpoint.protocol(), ec);
  // SO_REUSEADDR only, never SO_REUSEPORT: a second server on the same port must fail to start
  // instead of silently taking half of the players.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  // A wide backlog: a burst of players arriving at once must not lose SYNs.
  if (!ec) acceptor.listen(1024, ec);
  if (ec) return unavailable("cannot listen on " + where + ": " + ec.message());
  return Status::ok();
}

void Server::Transport::start() {
  accept();
  for (auto& loop : loops) threads.emplace_back([io = loop.io.get()] { io->run(); });
}

void Server::stop() {
  // A request waiting for a lock that another process holds is answered 503 at once.
  if (mStore) mStore->abandonLockWaits();
  if (mConsoleTransport) mConsoleTransport->stop();
  mConsoleTransport.reset();
  mConsole.reset();
  if (mTransport) mTransport->stop();
  mTransport.reset();
  mApi.reset();
  mStore.reset();
}

}  // namespace dtserver
