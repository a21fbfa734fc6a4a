/*
 * Checks the encoding and address helpers with tables of cases, and the curl transport against a
 * real HTTP server on the loopback interface. LocalServer answers on its own thread, the transport
 * works on another, and the test thread polls the task through await(). The timing tests depend on
 * how their delays and time-outs relate, so changing one number can make a test pass without
 * proving anything.
 */
#include "engine/net/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::net {
namespace {

using namespace std::chrono_literals;

// A loopback server whose routes answer at once, stall until released, or send a sized body.
class LocalServer {
 public:
  LocalServer() {
    mServer.Get("/quick", [](const httplib::Request& req, httplib::Response& res) {
      // httplib has already decoded the parameter, so the echo shows whether the client encoded it
      // properly.
      res.set_content("quick " + req.get_param_value("v"), "text/plain");
    });
    mServer.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mMutex);
      // Ends on its own after 20 s. That is longer than the time-outs of the requests sent here,
      // so a client never sees "late" unless release() is called.
      mReleased.wait_for(lock, 20s, [this] { return mRelease; });
      res.set_content("late", "text/plain");
    });
    mServer.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
    });
    mServer.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_content(R"({"error": "busy"})", "application/json");
    });
    mServer.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Authorization") + "|" + req.body, "text/plain");
    });
    // The system picks a free port, so tests running side by side do not collide.
    mPort = mServer.bind_to_any_port("127.0.0.1");
    // listen_after_bind() blocks, hence the thread. The constructor then waits until the server is
    // running, so a test can send at once.
    mThread = std::thread([this] { mServer.listen_after_bind(); });
    while (!mServer.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LocalServer() {
    // Comes first: a handler still stalled would otherwise hold up the shutdown until its own wait
    // ran out.
    release();
    mServer.stop();
    mThread.join();
  }
  void release() {
    std::lock_guard lock(mMutex);
    // Set under the mutex and tested by the wait itself, so a release that comes before the wait
    // begins is not lost.
    mRelease = true;
    mReleased.notify_all();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }

 private:
  httplib::Server mServer;
  int mPort = 0;
  std::thread mThread;
  std::mutex mMutex;
  std::condition_variable mReleased;
  bool mRelease = false;
};

HttpResponse await(const std::shared_ptr<HttpTask>& task) {
  // A limit of its own, so a task that never completes fails the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!task->isCompleted() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(task->isCompleted());
  // An unfinished or cancelled task gives a default response, for which both ok() and
  // transportFailed() are false.
  return task->isCompleted() && !task->isCanceled() ? task->result() : HttpResponse{};
}

HttpRequest get(std::string url, double timeout = 5) {
  HttpRequest r;
  r.url = std::move(url);
  r.timeoutSeconds = timeout;
  return r;
}

TEST(PercentEncodeTest, KeepsOnlyUnreservedCharacters) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"AB12cd-._~", "AB12cd-._~"},
      {"a b&c#d", "a%20b%26c%23d"},
      {"x/y?z=1+2", "x%2Fy%3Fz%3D1%2B2"},
      {"%41", "%2541"},
      {"\xEC\xBF\xA0", "%EC%BF%A0"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(percentEncode(c.text), c.encoded) << c.text;
}

TEST(ServerUrlTest, AcceptsWhatTheGameCanUseAndSaysWhyNot) {
  const struct {
    const char* text;
    bool valid;
    const char* origin;
    bool loopback;
  } cases[] = {
      {"https://games.example.org", true, "https://games.example.org:443", false},
      {"HTTPS://Games.Example.org:8443/api/", true, "https://games.example.org:8443/api", false},
      {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080", true},
      {"http://localhost:9", true, "http://localhost:9", true},
      {"http://[::1]:8080", true, "http://[::1]:8080", true},
      {"http://127.0.0.1:0", false, "", false},
      {"http://127.0.0.1:99999", false, "", false},
      {"http://host:port", false, "", false},
      {"ftp://example.org", false, "", false},
      {"example.org", false, "", false},
      {"https://", false, "", false},
      {"https://user@example.org", false, "", false},
      {"https://example.org/?x=1", false, "", false},
      {"https://exa mple.org", false, "", false},
  };
  // The origin and loopback columns count only for addresses that parse; refused ones must give a
  // message instead.
  for (const auto& c : cases) {
    auto url = parseServerUrl(c.text);
    EXPECT_EQ(url.isOk(), c.valid) << c.text;
    if (url) {
      EXPECT_EQ(url->origin(), c.origin) << c.text;
      EXPECT_EQ(url->loopback(), c.loopback) << c.text;
    } else {
      EXPECT_FALSE(url.message().empty()) << c.text;
    }
  }
}

TEST(CurlTransportTest, AnswersStatusesAndBodiesAsTheyCame) {
  LocalServer server;
  CurlTransport http;
  // Unencoded, the '&' would end the parameter and the server would see only "a".
  HttpResponse quick = await(http.send(get(server.url("/quick?v=" + percentEncode("a&b c")))));
  EXPECT_TRUE(quick.ok());
  EXPECT_EQ(quick.body, "quick a&b c");

  HttpResponse busy = await(http.send(get(server.url("/busy"))));
  EXPECT_FALSE(busy.ok());
  // The server did answer, so a 503 is not ok yet is no transport failure either.
  EXPECT_FALSE(busy.transportFailed());
  EXPECT_EQ(busy.status, 503);

  HttpRequest put;
  put.method = "PUT";
  put.url = server.url("/echo");
  // The route returns this header and the body joined by '|', which proves in one comparison that
  // both arrived.
  put.headers = {{"Authorization", "Bearer a:b"}};
  put.body = R"({"k": 1})";
  HttpResponse echo = await(http.send(put));
  EXPECT_EQ(echo.body, R"(Bearer a:b|{"k": 1})");
}

TEST(CurlTransportTest, AStalledRequestHoldsUpNoOtherAndEndsAtItsTimeOut) {
  LocalServer server;
  CurlTransport http;
  auto stalled = http.send(get(server.url("/stall"), 1.0));
  // Gives the stalled request time to get under way before the quick one is sent.
  std::this_thread::sleep_for(50ms);
  const auto before = std::chrono::steady_clock::now();
  HttpResponse quick = await(http.send(get(server.url("/quick"))));
  EXPECT_TRUE(quick.ok());
  // The stalled request ends about 950 ms after this measurement starts, its 1000 ms less the 50
  // ms pause. A transport that ran one request at a time would therefore miss the 900 ms bound.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 900ms) << "the quick answer waited for the stalled one";
  EXPECT_FALSE(stalled->isCompleted());
  HttpResponse late = await(stalled);
  EXPECT_TRUE(late.transportFailed());
  EXPECT_EQ(late.status, 0);
  // The message is built from the request's own time-out: 1.0 s times 1000.
  EXPECT_NE(late.error.find("no answer within 1000 ms"), std::string::npos) << late.error;
}

TEST(CurlTransportTest, AnswersAreBoundedInSize) {
  LocalServer server;
  CurlTransport http(CurlOptions{.caFile = "", .maxAnswerBytes = 4096});
  // Exactly at the limit, which is still allowed; the next request is one byte over.
  HttpResponse fits = await(http.send(get(server.url("/bytes?n=4096"))));
  EXPECT_TRUE(fits.ok());
  EXPECT_EQ(fits.body.size(), 4096u);
  HttpResponse over = await(http.send(get(server.url("/bytes?n=4097"))));
  EXPECT_TRUE(over.transportFailed());
  // finish() empties the body on failure, so no cut-off part is left to read.
  EXPECT_TRUE(over.body.empty());
}

TEST(CurlTransportTest, RefusedConnectionsAndCancelledRequestsComplete) {
  CurlTransport http;
  // Port 9 (discard) has no listener on a test machine's loopback.
  HttpResponse refused = await(http.send(get("http://127.0.0.1:9/date", 2)));
  EXPECT_TRUE(refused.transportFailed());

  LocalServer server;
  // The 10 s time-out lies well beyond the 2 s deadline below, so an early end can only come from
  // the cancellation.
  auto stalled = http.send(get(server.url("/stall"), 10));
  std::this_thread::sleep_for(50ms);
  http.cancel(stalled);
  // Polls here instead of calling await(), whose default response would not show that the task was
  // cancelled.
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!stalled->isCompleted() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(stalled->isCanceled());
}

}  // namespace
}  // namespace engine::net
