// A loopback TCP connection that sends exactly the bytes a test gives it, for requests no HTTP
// client library would write (broken framing, slow or silent senders).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dtserver::testing {

class RawSocket {
 public:
  explicit RawSocket(int port);
  ~RawSocket();
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool connected() const { return mFd >= 0; }
  // False when the server has closed or reset the connection.
  bool send(std::string_view bytes);
  // Everything until the server closes the connection, or until `seconds` pass without a byte.
  std::string readUntilClosed(double seconds = 10);
  // Reads until `count` complete answers (status line, headers, Content-Length body) have come.
  std::string readAnswers(int count, double seconds = 10);
  // True when the server closed the connection (an orderly end or a reset) within `seconds`.
  bool closedWithin(double seconds);
  bool wasClosed() const { return mClosed; }

 private:
  bool readSome(std::string& into, double seconds);
  int mFd = -1;
  bool mClosed = false;
};

// The status code of each answer in `text`, in order.
std::vector<int> statusesOf(const std::string& text);

}  // namespace dtserver::testing
