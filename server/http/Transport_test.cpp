// What the server accepts on the wire before any function sees a request: framing, the limits on
// what a client may make it hold, slow, idle and surplus connections, and stopping.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "server/testing/RawSocket.h"
#include "server/testing/TestBackend.h"

namespace dtserver::testing {
namespace {

// The length is taken from the body, so the framing is right and a refusal comes from the extra
// headers or the content. Each extra header must bring its own line end.
std::string post(const std::string& path, const std::string& extraHeaders, const std::string& body) {
  return "POST " + path + " HTTP/1.1\r\nHost: x\r\n" + extraHeaders + "Content-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// "1000" is hexadecimal for the 4096 bytes of a piece. The total is rounded up to whole pieces: 80
// KiB makes 20 chunks, and the zero chunk ends the body.
std::string chunked(size_t total) {
  std::string out;
  const std::string piece(4096, 'x');
  for (size_t sent = 0; sent < total; sent += piece.size()) out += "1000\r\n" + piece + "\r\n";
  return out + "0\r\n\r\n";
}

TEST(Transport, BadFramingAndOversizedRequestsAreRefusedAndTheConnectionCloses) {
  TestBackend backend;
  std::string whyNot;
  ASSERT_TRUE(backend.start("sqlite", whyNot));
  // 17 * 1024 is 17408 bytes, above the default maxHeaderBytes of 16384 in a single field.
  std::string manyHeaders, hugeHeader = "X-Big: " + std::string(17 * 1024, 'a') + "\r\n";
  // 101 short fields come to about 1000 bytes, far below the byte limit, so it is the default
  // maxHeaders of 100 that refuses them, both as headers and as trailers.
  for (int i = 0; i < 101; ++i) manyHeaders += "X-H" + std::to_string(i) + ": 1\r\n";
  // This text is 18 bytes long, and the hand-written Content-Length values and the chunk size "12"
  // below depend on that. Change it and they must change too.
  const std::string device = R"({"deviceName":"x"})";
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  // Many rows name a path that no function has. Getting 400, 413 or 431 there instead of 404 shows
  // that the framing was judged before the path was looked up. Rows that give a body two
  // conflicting lengths, or a length beside chunks, must fail because the end of the request would
  // be ambiguous, and leftover bytes could be taken for the next request on the connection.
  const Case cases[] = {
      {"two differing lengths", "POST /auth/device HTTP/1.1\r\nHost: x\r\nContent-Length: 18\r\nContent-Length: 19\r\n\r\n" + device, 400},
      {"length, then chunked", "POST /auth/device HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"chunked, then length", "POST /auth/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n", 400},
      {"a coding other than chunked", "POST /auth/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n", 400},
      {"not HTTP", "HELLO\r\n\r\n", 400},
      {"a gzip body", post("/auth/device", "Content-Encoding: gzip\r\n", std::string(20, '\x1f')), 415},
      {"a brotli body", post("/auth/device", "Content-Encoding: br\r\n", std::string(20, 'x')), 415},
      {"101 header fields", "GET /date HTTP/1.1\r\nHost: x\r\n" + manyHeaders + "\r\n", 431},
      {"a 17 KiB header field", "GET /date HTTP/1.1\r\nHost: x\r\n" + hugeHeader + "\r\n", 431},
      // Announced too large: refused before the body is sent at all.
      {"a length over the limit", "PUT /db/Users/X HTTP/1.1\r\nHost: x\r\nContent-Length: 70000\r\n\r\n", 413},
      {"a chunked body over the limit",
       "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(80 * 1024), 413},
      {"JSON after a byte-order mark", post("/auth/device", "", "\xEF\xBB\xBF" + device), 400},
      {"bytes after the JSON value", post("/auth/device", "", device + " x"), 400},
      {"a second JSON value", post("/auth/device", "", device + "{}"), 400},
      {"an unknown function", "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n", 404},
      {"gzip before chunked", "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 400},
      {"identity before chunked",
       "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: identity, chunked\r\n\r\n0\r\n\r\n", 400},
      {"a coding folded onto the next line",
       "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding:\r\n chunked\r\n\r\n0\r\n\r\n", 400},
      {"any folded line", "GET /date HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n\t2\r\n\r\n", 400},
      {"gzip in a second Content-Encoding",
       post("/auth/device", "Content-Encoding: identity\r\nContent-Encoding: gzip\r\n", std::string(20, '\x1f')), 415},
      {"no Host", "GET /date HTTP/1.1\r\n\r\n", 400},
      {"two Hosts", "GET /date HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400},
      // Chunk extensions and trailers: bounded before they are buffered, whatever the length.
      {"a 300-byte chunk extension",
       "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1;" + std::string(300, 'a') + "\r\nx\r\n0\r\n\r\n", 400},
      {"a chunk extension that never ends",
       "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1;" + std::string(200 * 1024, 'a'), 431},
      {"many chunk extensions", "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1" + [] {
         // Each extension is tiny, but 40000 of 5 bytes make 200000 on one chunk line, so it is
         // the sum that has to be limited.
         std::string ext;
         for (int i = 0; i < 40000; ++i) ext += ";a=b";
         return ext;
       }(), 431},
      {"a trailer line that never ends",
       "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-T: " + std::string(200 * 1024, 't'), 431},
      {"101 trailer fields", "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + manyHeaders + "\r\n", 431},
      {"a 17 KiB trailer block",
       "PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + [] {
         // No single line is large and 17 fields are few, but together they come to 17143 bytes,
         // just above the 16384 allowed.
         std::string block;
         for (int i = 0; i < 17; ++i) block += "X-T" + std::to_string(i) + ": " + std::string(1000, 't') + "\r\n";
         return block;
       }() + "\r\n", 431},
  };
  // Each case gets a connection of its own because a refusal ends the connection. The 404 row is
  // held to the same rule: an error body, then a close.
  for (const Case& c : cases) {
    RawSocket s(backend.port());
    ASSERT_TRUE(s.connected());
    s.send(c.request);
    const std::string answer = s.readUntilClosed(5);
    const auto statuses = statusesOf(answer);
    // Must be fatal, since front() on an empty list is undefined. The checks after it are not, so
    // one wrong status does not hide the remaining rows.
    ASSERT_FALSE(statuses.empty()) << c.what << ": no answer";
    EXPECT_EQ(statuses.front(), c.status) << c.what << "\n" << answer;
    EXPECT_NE(answer.find("{\"error\":"), std::string::npos) << c.what << "\n" << answer;
    EXPECT_TRUE(s.wasClosed()) << c.what << ": the connection stayed open";
  }
  // Well framed: the same length given twice, chunks with a short extension and a few trailers,
  // an explicit identity coding, blank lines before the request line, and HTTP/1.0 without Host.
  const std::vector<std::string> good = {
      "POST /auth/device HTTP/1.1\r\nHost: x\r\nContent-Length: 18\r\nContent-Length: 18\r\n\r\n" + device,
      "POST /auth/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n12;note=\"short\"\r\n" + device +
          "\r\n0\r\nX-Checksum: 1\r\nX-Other: 2\r\n\r\n",
      post("/auth/device", "Content-Encoding: identity\r\n", device),
      "\r\n\r\n" + post("/auth/device", "", device),
      "POST /auth/device HTTP/1.0\r\nContent-Length: 18\r\n\r\n" + device,
  };
  // In the chunked request "12" is hexadecimal for 18 bytes. Read as decimal it would cut the JSON
  // short, and the answer would not be 200.
  for (const std::string& request : good) {
    RawSocket s(backend.port());
    s.send(request);
    EXPECT_EQ(statusesOf(s.readAnswers(1)), std::vector<int>{200}) << request;
  }
}

TEST(Transport, ATrailerNeverStandsInForAHeaderField) {
  TestBackend backend;
  std::string whyNot;
  ASSERT_TRUE(backend.start("sqlite", whyNot));
  const std::string device = R"({"deviceName":"x"})";
  RawSocket made(backend.port());
  // "Connection: close" makes the server end the connection after its answer, so the read below
  // returns then instead of waiting out its two seconds.
  made.send("POST /auth/device HTTP/1.1\r\nHost: x\r\nContent-Length: 18\r\nConnection: close\r\n\r\n" + device);
  const std::string answer = made.readUntilClosed(2);
  // With exceptions switched off, a body that is not JSON yields a discarded value, and the
  // assertion below can print the whole answer.
  const auto body = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
  ASSERT_TRUE(body.is_object()) << answer;
  const std::string auth = "Authorization: Bearer " + body["account"].get<std::string>() + ":" + body["secret"].get<std::string>();
  const std::string name = R"({"displayName":"Trailing"})";
  // Sends the same chunked PUT with the given lines before the body or after it. "1a" is 26, the
  // length of `name`. Each header or trailer passed in must end its own line.
  auto chunkedPut = [&](const std::string& head, const std::string& trailer) {
    RawSocket s(backend.port());
    s.send("PUT /profile HTTP/1.1\r\nHost: x\r\n" + head + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
           "1a\r\n" + name + "\r\n0\r\n" + trailer + "\r\n");
    return statusesOf(s.readAnswers(1));
  };
  EXPECT_EQ(chunkedPut("", auth + "\r\n"), std::vector<int>{401}) << "the credential only in a trailer";
  // The counterpart to the 401 above: the same credential works as a header even with a trailer
  // present, so neither the credential nor the trailer as such was the cause.
  EXPECT_EQ(chunkedPut(auth + "\r\n", "X-Checksum: 1\r\n"), std::vector<int>{200});
}

TEST(Transport, KeptAliveConnectionsCarryPipelinedRequestsHeadAndContinue) {
  TestBackend backend;
  std::string whyNot;
  ASSERT_TRUE(backend.start("sqlite", whyNot));
  RawSocket s(backend.port());
  const std::string get = "GET /date HTTP/1.1\r\nHost: x\r\n\r\n";
  // Three requests in one write: what arrives beyond the first must be kept and served, not thrown
  // away with it.
  s.send(get + get + get);
  EXPECT_EQ(statusesOf(s.readAnswers(3)), (std::vector<int>{200, 200, 200}));

  s.send("HEAD /latestVersion HTTP/1.1\r\nHost: x\r\n\r\n");
  // A HEAD answer announces 28 bytes that do not follow, so the test reads for a fixed time
  // instead of relying on the length. Body bytes sent by mistake would then show up at the end of
  // `head`.
  const std::string head = s.readUntilClosed(0.5);
  EXPECT_EQ(statusesOf(head), std::vector<int>{200});
  EXPECT_NE(head.find("Content-Length: 28"), std::string::npos) << head;
  EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n") << "a HEAD answer has no body: " << head;

  // A client that waits for "100 Continue" before its body (as libcurl does for larger bodies).
  const std::string device = R"({"deviceName":"x"})";
  s.send("POST /auth/device HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 18\r\n\r\n");
  // The body has not been sent yet, so 100 must be the one status so far; a final answer at this
  // point would mean that the server did not wait for it.
  EXPECT_EQ(statusesOf(s.readAnswers(0, 2) + s.readUntilClosed(0.5)), std::vector<int>{100});
  s.send(device);
  EXPECT_EQ(statusesOf(s.readAnswers(1)), std::vector<int>{200});
  EXPECT_FALSE(s.closedWithin(0.3)) << "a good answer keeps the connection";

  // HTTP/1.0 without keep-alive closes after its answer.
  RawSocket old(backend.port());
  old.send("GET /date HTTP/1.0\r\n\r\n");
  EXPECT_EQ(statusesOf(old.readUntilClosed(5)), std::vector<int>{200});
  EXPECT_TRUE(old.wasClosed());
}

TEST(Transport, SlowAndIdleClientsAreCutWhileOthersAreServed) {
  TestBackend backend;
  std::string whyNot;
  ASSERT_TRUE(backend.start("sqlite", whyNot, [](ServerConfig& c) {
    c.ioTimeoutSeconds = 1;
    c.idleTimeoutSeconds = 2;
  }));
  // Trickling a byte at a time does not stretch the deadline of the whole request.
  RawSocket slow(backend.port());
  // The request is 240 bytes long. At up to 0.1 s per byte it would take some 24 s, while the
  // deadline of 1 s should cut it after roughly ten bytes. If each byte renewed the deadline, the
  // connection would still be open when the 8 s bound ends the loop.
  const std::string request = "GET /date HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(200, 'p') + "\r\n\r\n";
  size_t sent = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (sent < request.size() && std::chrono::steady_clock::now() < until && slow.send(request.substr(sent, 1))) {
    ++sent;
    if (slow.closedWithin(0.1)) break;
  }
  // The close may be noticed inside the loop or shortly after it, so both are accepted.
  EXPECT_TRUE(slow.wasClosed() || slow.closedWithin(1)) << "sent " << sent << " bytes and still connected";
  EXPECT_LT(sent, request.size());

  // An idle kept-alive connection lasts longer than a request may take, then closes.
  RawSocket idle(backend.port());
  idle.send("GET /date HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(statusesOf(idle.readAnswers(1)), std::vector<int>{200});
  // 1.2 s lies between the request limit of 1 s and the idle limit of 2 s. A connection still open
  // here shows that the idle wait is not measured by the request's deadline.
  EXPECT_FALSE(idle.closedWithin(1.2));
  EXPECT_TRUE(idle.closedWithin(5));

  // Silent connections hold nothing up.
  std::vector<std::unique_ptr<RawSocket>> silent;
  // 200 stays below the default of 512 connections per address, so the cap plays no part, yet it
  // exceeds the default 128 worker threads: a server that tied up a worker for each silent
  // connection would have none left for the request below.
  for (int i = 0; i < 200; ++i) silent.push_back(std::make_unique<RawSocket>(backend.port()));
  auto c = backend.client();
  auto res = c->Get("/date");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST(Transport, ConnectionsBeyondTheCapAreAnswered503) {
  TestBackend backend;
  std::string whyNot;
  ASSERT_TRUE(backend.start("sqlite", whyNot, [](ServerConfig& c) { c.maxConnections = 3; }));
  std::vector<std::unique_ptr<RawSocket>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawSocket>(backend.port()));
    // Reading an answer proves that the server has accepted and counted this connection. A
    // finished connect alone does not, as the kernel completes it before the server accepts.
    held.back()->send("GET /date HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(statusesOf(held.back()->readAnswers(1)), std::vector<int>{200});
  }
  RawSocket extra(backend.port());
  // Nothing is sent on this connection: the refusal has to come on connecting, without a request.
  const std::string refused = extra.readUntilClosed(5);
  EXPECT_EQ(statusesOf(refused), std::vector<int>{503});
  EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos) << refused;
  EXPECT_TRUE(extra.wasClosed());

  // A freed place is taken again.
  held.pop_back();
  std::vector<int> statuses;
  // The server learns of the closed connection a little later, so the attempt is repeated, with
  // pauses adding up to at most 2.5 s. HTTP/1.0 makes the server close after answering, so each
  // read ends by itself.
  for (int attempt = 0; attempt < 50 && statuses != std::vector<int>{200}; ++attempt) {
    RawSocket again(backend.port());
    again.send("GET /date HTTP/1.0\r\n\r\n");
    statuses = statusesOf(again.readUntilClosed(5));
    if (statuses != std::vector<int>{200}) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(statuses, std::vector<int>{200});
}

TEST(Transport, OneAddressCannotTakeEverySlot) {
  TestBackend backend;
  std::string whyNot;
  // Just the cap per address is lowered. The one on all connections stays as it was, so the 503
  // below is due to the address, which all these loopback clients share.
  ASSERT_TRUE(backend.start("sqlite", whyNot, [](ServerConfig& c) { c.maxConnectionsPerAddress = 3; }));
  std::vector<std::unique_ptr<RawSocket>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawSocket>(backend.port()));
    held.back()->send("GET /date HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(statusesOf(held.back()->readAnswers(1)), std::vector<int>{200});
  }
  RawSocket extra(backend.port());
  const std::string refused = extra.readUntilClosed(5);
  EXPECT_EQ(statusesOf(refused), std::vector<int>{503});
  EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos) << refused;
  // A closed connection frees its place.
  held.pop_back();
  std::vector<int> statuses;
  // Retried for the same reason as in the test above: the place is free once the server has
  // noticed the close.
  for (int attempt = 0; attempt < 50 && statuses != std::vector<int>{200}; ++attempt) {
    RawSocket again(backend.port());
    again.send("GET /date HTTP/1.0\r\n\r\n");
    statuses = statusesOf(again.readUntilClosed(5));
    if (statuses != std::vector<int>{200}) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(statuses, std::vector<int>{200});
}

TEST(Transport, BehindABalancerTheCapCountsTheForwardedAddress) {
  TestBackend backend;
  std::string whyNot;
  ASSERT_TRUE(backend.start("sqlite", whyNot, [](ServerConfig& c) {
    c.maxConnectionsPerAddress = 2;
    c.trustForwardedFor = true;
  }));
  // The last entry is the one that counts. The first is the same for both players, so a server
  // that counted it would refuse the second player as well.
  auto get = [](const std::string& client) {
    return "GET /date HTTP/1.1\r\nHost: x\r\n" + (client.empty() ? "" : "X-Forwarded-For: 10.9.9.9, " + client + "\r\n") +
           "\r\n";
  };
  // The balancer's own connections (its health checks) are not counted.
  std::vector<std::unique_ptr<RawSocket>> balancer;
  // Four connections are twice the cap of 2. They carry no forwarded address, so they must not be
  // counted under the one they come from.
  for (int i = 0; i < 4; ++i) {
    balancer.push_back(std::make_unique<RawSocket>(backend.port()));
    balancer.back()->send(get(""));
    EXPECT_EQ(statusesOf(balancer.back()->readAnswers(1)), std::vector<int>{200}) << i;
  }
  std::vector<std::unique_ptr<RawSocket>> player;
  for (int i = 0; i < 2; ++i) {
    player.push_back(std::make_unique<RawSocket>(backend.port()));
    player.back()->send(get("203.0.113.7"));
    EXPECT_EQ(statusesOf(player.back()->readAnswers(1)), std::vector<int>{200}) << i;
  }
  // A third connection for the same player is refused; a request for another player is served.
  RawSocket third(backend.port());
  // Unlike in the earlier tests a request has to be sent first, since the address to count is
  // known only once its header has been read.
  third.send(get("203.0.113.7"));
  const std::string refused = third.readUntilClosed(5);
  EXPECT_EQ(statusesOf(refused), std::vector<int>{503}) << refused;
  RawSocket other(backend.port());
  other.send(get("198.51.100.2"));
  EXPECT_EQ(statusesOf(other.readAnswers(1)), std::vector<int>{200});
  // A connection already counted for the player may keep carrying the player's requests.
  player.front()->send(get("203.0.113.7"));
  EXPECT_EQ(statusesOf(player.front()->readAnswers(1)), std::vector<int>{200});
}

TEST(Transport, StopDoesNotWaitForSlowOrIdleClients) {
  TestBackend backend;
  std::string whyNot;
  ASSERT_TRUE(backend.start("sqlite", whyNot, [](ServerConfig& c) {
    // A minute for both limits keeps the timeouts from closing the clients during the test, so it
    // is the stop that has to do it.
    c.ioTimeoutSeconds = 60;
    c.idleTimeoutSeconds = 60;
  }));
  std::vector<std::unique_ptr<RawSocket>> clients;
  for (int i = 0; i < 10; ++i) {
    clients.push_back(std::make_unique<RawSocket>(backend.port()));
    // Odd clients stop in the middle of a body and even ones send nothing, which gives five of
    // each kind.
    if (i % 2) clients.back()->send("PUT /db/Users/X HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"a\":");
  }
  auto c = backend.client();
  ASSERT_TRUE(c->Get("/date"));
  const auto start = std::chrono::steady_clock::now();
  backend.server().stop();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The clients would hold it for a minute; the stop is over in a moment.
  EXPECT_LT(seconds, 10.0);
  for (auto& client : clients) EXPECT_TRUE(client->closedWithin(1));
}

// Another process holding SQLite's write lock does not hold a stop up: the request waiting for
// it is answered 503 (its transaction never ran) and the acknowledged writes before it stay.
TEST(Transport, StopWithTheDatabaseLockedElsewhereEndsAtOnceAndKeepsWhatWasAcknowledged) {
  TestBackend backend;
  std::string whyNot;
  // A stop that waited for the lock would take nearly these 20 s, far above the 2 s allowed below.
  ASSERT_TRUE(backend.start("sqlite", whyNot, [](ServerConfig& c) { c.busyTimeoutMs = 20000; }));
  auto c = backend.client();
  Player p = newPlayer(*c);
  const std::string code = newUserCode(*c, p);
  const std::string node = "/db/PlayData/" + code;
  auto saved = c->Put(node.c_str(), p.headers(), R"({"celebrity":7})", "application/json");
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->status, 200);

  // The URL without its "sqlite:" prefix is the path of the file, which a second connection can
  // open beside the server's.
  const std::string file = backend.database().url().substr(std::string("sqlite:").size());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first write,
  // and the PUT below would go through.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  // -1 means that no result was stored and 0 that the request got no answer, so neither can be
  // mistaken for a status.
  std::atomic<int> waitingStatus{-1};
  std::thread waiting([&] {
    auto w = backend.client();
    // Longer than the 20 s busy timeout, so the client does not give up before the server has
    // answered.
    w->set_read_timeout(30, 0);
    auto res = w->Put(node.c_str(), p.headers(), R"({"celebrity":8})", "application/json");
    waitingStatus = res ? res->status : 0;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the PUT now waits for the lock
  const auto start = std::chrono::steady_clock::now();
  backend.server().stop();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Joined before waitingStatus is read. No ASSERT may be put between the thread's start and this
  // line: it would return early and destroy a joinable std::thread, which terminates the process.
  waiting.join();
  EXPECT_LT(seconds, 2.0) << "the stop waited for the lock";
  EXPECT_EQ(waitingStatus.load(), 503);

  // Ends the transaction that held the lock. The server has stopped by now, so the query below
  // shows what is really in the file.
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM nodes WHERE path = ?", -1, &stmt, nullptr), SQLITE_OK);
  // The table's key is the request path without "/db/".
  const std::string key = "PlayData/" + code;
  sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // Still 7: the acknowledged write is there, and the one answered 503 left no trace.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))), R"({"celebrity":7})");
  // The statement has to go first, because sqlite3_close refuses to close a connection that still
  // has one.
  sqlite3_finalize(stmt);
  sqlite3_close(other);
}

}  // namespace
}  // namespace dtserver::testing
