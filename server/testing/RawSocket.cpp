/*
 * Speaks TCP to a server on this machine and cuts the received bytes into HTTP answers just far
 * enough to count them. The reading methods all go through readSome, which waits for one chunk and
 * is the only place that notes a close by the server, in mClosed.
 */
#include "server/testing/RawSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>

namespace dtserver::testing {

RawSocket::RawSocket(int port) {
  mFd = socket(AF_INET, SOCK_STREAM, 0);
  if (mFd < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A refused connection leaves mFd at -1, which connected() reports and the destructor skips.
  if (connect(mFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(mFd);
    mFd = -1;
  }
}

RawSocket::~RawSocket() {
  if (mFd >= 0) close(mFd);
}

bool RawSocket::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
    // closed connection into an error instead of a SIGPIPE that would end the test program.
    const ssize_t n = ::send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool RawSocket::readSome(std::string& into, double seconds) {
  pollfd p{mFd, POLLIN, 0};
  // A timeout returns false as a close does, but leaves mClosed unset.
  if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
  char buf[16384];
  const ssize_t n = recv(mFd, buf, sizeof buf, 0);
  if (n <= 0) {
    mClosed = true;
    return false;
  }
  into.append(buf, static_cast<size_t>(n));
  return true;
}

std::string RawSocket::readUntilClosed(double seconds) {
  std::string out;
  while (readSome(out, seconds)) {
  }
  return out;
}

std::string RawSocket::readAnswers(int count, double seconds) {
  std::string out;
  // Walks `out` from the start after each chunk. With headers ending at byte 40 and a
  // Content-Length of 5, the next answer starts at 40 + 4 + 5 = 49, so 49 bytes must have come.
  // Without that header the body counts as empty.
  auto complete = [&] {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
      const size_t end = out.find("\r\n\r\n", at);
      if (end == std::string::npos) return false;
      std::smatch m;
      const std::string head = out.substr(at, end - at);
      size_t length = 0;
      if (std::regex_search(head, m, std::regex("content-length: *([0-9]+)", std::regex::icase)))
        length = std::stoul(m[1]);
      // A 100 Continue has no body and is not an answer of its own.
      if (head.rfind("HTTP/1.1 100", 0) == 0) --i;
      at = end + 4 + length;
      if (at > out.size()) return false;
    }
    return true;
  };
  while (!complete() && readSome(out, seconds)) {
  }
  return out;
}

bool RawSocket::closedWithin(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string ignored;
  while (!mClosed) {
    // The deadline is fixed, so a server that keeps sending bytes cannot extend the wait.
    const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    readSome(ignored, left);
  }
  return true;
}

std::vector<int> statusesOf(const std::string& text) {
  std::vector<int> out;
  // An interim 100 answer is listed too, although readAnswers does not count it.
  static const std::regex kStatus("HTTP/1\\.[01] ([0-9]{3}) ");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kStatus); it != std::sregex_iterator(); ++it)
    out.push_back(std::stoi((*it)[1]));
  return out;
}

}  // namespace dtserver::testing
