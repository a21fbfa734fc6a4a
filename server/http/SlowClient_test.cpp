// A client that starts a request and then goes silent is dropped, and does not hold up others.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/testing/TestBackend.h"

namespace dtserver::testing {
namespace {

TEST(SlowClient, AHalfSentRequestIsDroppedAfterTheTimeout) {
  TestBackend backend;
  std::string whyNot;
  ASSERT_TRUE(backend.start("sqlite", whyNot, [](ServerConfig& c) { c.ioTimeoutSeconds = 1; }));
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(backend.port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const char partial[] = "PUT /db/PlayData/X HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"a\":";
  ASSERT_EQ(send(fd, partial, sizeof partial - 1, 0), static_cast<ssize_t>(sizeof partial - 1));

  // Meanwhile other players are served.
  auto c = backend.client();
  auto res = c->Get("/date");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);

  // The read returns when the server gives up on the silent client and closes the connection.
  char buf[512];
  ssize_t n;
  std::string answer;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(n, 0) << "the connection should be closed, not fail";
  // At most a refusal of the unfinished request came back, never a success.
  EXPECT_EQ(answer.find("200 OK"), std::string::npos) << answer;
  close(fd);
}

}  // namespace
}  // namespace dtserver::testing
