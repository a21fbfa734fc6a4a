// dt-fault-proxy: an HTTP proxy for trying the game against a server that misbehaves. It passes
// every request to the upstream server, except those whose path has a fault rule.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs a small HTTP proxy: main fills the rule table and the upstream address from the arguments,
// opens the listening socket, then gives each accepted connection a thread of its own. That thread
// runs serve, which reads one request, looks up a fault for its path and then drops the
// connection, makes up an answer or fetches the real one through forward. The rules and the
// upstream address are written before the first thread starts and only read afterwards, so they
// need no lock.
const char* const kUsage = R"(Usage: dt-fault-proxy --upstream HOST:PORT [--listen HOST:PORT] [--rule PATH=FAULT]...

Passes HTTP requests to the upstream server and its answers back, one connection per request,
except for the paths given a fault (PATH is the request path without its query; a PATH ending in
'*' covers every path that starts with what comes before it). FAULT is one of:
  refuse          close the connection without an answer
  reset           reset the connection (TCP RST) without an answer
  status:N        answer with status N and an empty JSON object
  body:TEXT       answer 200 with TEXT as the body
  truncate        pass the upstream answer on but cut its body in half
  delay:MS        wait MS milliseconds, then pass the request on
  stall           read the request and never answer (until the client goes)
Prints "dt-fault-proxy listening on HOST:PORT" once it accepts connections (port 0 picks one).
)";

struct Endpoint {
  std::string host = "127.0.0.1";
  int port = 0;
};

bool parseEndpoint(const std::string& text, Endpoint& out) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  out.host = text.substr(0, colon);
  try {
    out.port = std::stoi(text.substr(colon + 1));
  } catch (...) {
    return false;
  }
  return out.port >= 0 && out.port <= 65535;
}

std::map<std::string, std::string> gRules;
Endpoint gUpstream;

// send may accept only part of the data, so the loop goes on from the first unsent byte.
// MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE. Empty data counts
// as sent.
bool sendAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads one request: the head up to the blank line and a body of its Content-Length.
bool readRequest(int fd, std::string& request, std::string& path) {
  char buf[8192];
  size_t headEnd = std::string::npos;
  // The blank line may be split between two receives, so the whole buffer is searched again after
  // each one. The last receive may also have brought in the start of the body.
  while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    request.append(buf, static_cast<size_t>(n));
  }
  size_t length = 0;
  std::string lower = request.substr(0, headEnd);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Matching on the lowered head accepts any letter case, and the leading line break ties the
  // match to the start of a header line. The 17 skips those two characters and the 15 of the name
  // with its colon. Without the header the body length stays 0.
  if (auto at = lower.find("\r\ncontent-length:"); at != std::string::npos) length = std::stoul(lower.substr(at + 17));
  // The 4 is the blank line's own bytes: with headEnd 100 and length 20, reading goes on until 124
  // bytes are held.
  while (request.size() < headEnd + 4 + length) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    request.append(buf, static_cast<size_t>(n));
  }
  const auto sp1 = request.find(' ');
  const auto sp2 = request.find(' ', sp1 + 1);
  // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, which gives "/a?x=1" and, after the cut
  // at the question mark, "/a".
  path = request.substr(sp1 + 1, sp2 - sp1 - 1);
  path = path.substr(0, path.find('?'));
  return true;
}

// An exact path wins over any wildcard. Among wildcards the first in the map's key order wins, not
// the longest: with "/a*" and "/a/b*", the path "/a/b/c" takes the fault of "/a*". An empty result
// means the request is passed on.
std::string ruleFor(const std::string& path) {
  if (auto it = gRules.find(path); it != gRules.end()) return it->second;
  for (const auto& [pattern, fault] : gRules) {
    if (!pattern.empty() && pattern.back() == '*' && path.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0) return fault;
  }
  return {};
}

// The upstream's whole answer to `request` (sent with "Connection: close").
std::string forward(std::string request) {
  const auto headEnd = request.find("\r\n\r\n");
  std::string head = request.substr(0, headEnd);
  std::string out;
  size_t line = 0;
  while (line < head.size()) {
    size_t next = head.find("\r\n", line);
    if (next == std::string::npos) next = head.size();
    std::string h = head.substr(line, next - line);
    std::string lower = h;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The client's own Connection header is left out, so that it can't contradict the "close"
    // added below.
    if (lower.rfind("connection:", 0) != 0) out += h + "\r\n";
    line = next + 2;
  }
  out += "Connection: close\r\n\r\n" + request.substr(headEnd + 4);
  const int up = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(gUpstream.port));
  ::inet_pton(AF_INET, gUpstream.host.c_str(), &addr.sin_addr);
  std::string answer;
  // The answer is read until the upstream closes, which is why the request asks for "close". If
  // connecting or sending fails, the answer stays empty and the client sees the connection end
  // without a response.
  if (::connect(up, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && sendAll(up, out)) {
    char buf[8192];
    ssize_t n;
    while ((n = ::recv(up, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
  }
  ::close(up);
  return answer;
}

std::string simpleAnswer(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " Fault\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void serve(int fd) {
  std::string request, path;
  if (!readRequest(fd, request, path)) {
    ::close(fd);
    return;
  }
  const std::string fault = ruleFor(path);
  std::printf("%s %s\n", path.c_str(), fault.empty() ? "pass" : fault.c_str());
  std::fflush(stdout);
  if (fault == "refuse") {
    ::close(fd);
    return;
  }
  if (fault == "reset") {
    // Lingering switched on with a zero timeout makes close send an RST instead of the usual
    // orderly end.
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
    return;
  }
  if (fault == "stall") {
    // Hold the connection until the client gives up.
    char buf[256];
    // Whatever the client still sends is thrown away; recv returns 0 or less once it closes or the
    // connection fails.
    while (::recv(fd, buf, sizeof buf, 0) > 0) {
    }
    ::close(fd);
    return;
  }
  if (fault.rfind("status:", 0) == 0) {
    sendAll(fd, simpleAnswer(std::stoi(fault.substr(7)), "{}"));
  } else if (fault.rfind("body:", 0) == 0) {
    sendAll(fd, simpleAnswer(200, fault.substr(5)));
  } else {
    // A delayed request then takes the same way as one without a rule; only the waiting differs.
    // Each connection has its own thread, so the others aren't held up.
    if (fault.rfind("delay:", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(fault.substr(6))));
    std::string answer = forward(request);
    if (fault == "truncate") {
      const auto bodyAt = answer.find("\r\n\r\n");
      // Only the body shrinks: with the blank line at 100 and 304 bytes in all, the body has 200
      // and the answer is cut to 204. The head is untouched, so a Content-Length in it still
      // announces the full size.
      if (bodyAt != std::string::npos) answer.resize(bodyAt + 4 + (answer.size() - bodyAt - 4) / 2);
    }
    sendAll(fd, answer);
  }
  ::shutdown(fd, SHUT_WR);
  // Reads until the client closes too, because closing a socket with unread input can send a reset
  // that destroys the answer before the client has read it.
  char buf[256];
  while (::recv(fd, buf, sizeof buf, 0) > 0) {
  }
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  Endpoint listen;
  bool haveUpstream = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the loop doesn't see the value
    // as an option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "dt-fault-proxy: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--listen") {
      if (!parseEndpoint(value(), listen)) {
        std::fprintf(stderr, "dt-fault-proxy: --listen needs HOST:PORT\n");
        return 2;
      }
    } else if (a == "--upstream") {
      if (!parseEndpoint(value(), gUpstream)) {
        std::fprintf(stderr, "dt-fault-proxy: --upstream needs HOST:PORT\n");
        return 2;
      }
      haveUpstream = true;
    } else if (a == "--rule") {
      const std::string r = value();
      const auto eq = r.find('=');
      // Only the first equals sign separates, so "/a=body:x=1" gives path "/a" and fault
      // "body:x=1". A rule without one gets an empty fault, which isn't known and is refused
      // below.
      const std::string fault = eq == std::string::npos ? "" : r.substr(eq + 1);
      const bool known = fault == "refuse" || fault == "reset" || fault == "truncate" || fault == "stall" ||
                         fault.rfind("status:", 0) == 0 || fault.rfind("body:", 0) == 0 || fault.rfind("delay:", 0) == 0;
      if (eq == std::string::npos || eq == 0 || !known) {
        std::fprintf(stderr, "dt-fault-proxy: --rule needs PATH=FAULT (see --help), not \"%s\"\n", r.c_str());
        return 2;
      }
      // A later rule for the same path replaces the earlier one.
      gRules[r.substr(0, eq)] = fault;
    } else {
      std::fprintf(stderr, "dt-fault-proxy: unknown option \"%s\"\nTry 'dt-fault-proxy --help'.\n", a.c_str());
      return 2;
    }
  }
  if (!haveUpstream) {
    std::fprintf(stderr, "dt-fault-proxy: --upstream is needed\nTry 'dt-fault-proxy --help'.\n");
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(listen.port));
  // inet_pton takes numeric IPv4 addresses only, so a host name ends up in this error as well.
  if (::inet_pton(AF_INET, listen.host.c_str(), &addr.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
    std::fprintf(stderr, "dt-fault-proxy: cannot listen on %s:%d: %s\n", listen.host.c_str(), listen.port, std::strerror(errno));
    return 1;
  }
  // Asks the socket for its real port, since with port 0 the system has just chosen one. The flush
  // after the message lets a program reading it through a pipe see it at once.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::printf("dt-fault-proxy listening on %s:%d\n", listen.host.c_str(), ntohs(addr.sin_port));
  std::fflush(stdout);
  for (;;) {
    const int client = ::accept(fd, nullptr, nullptr);
    if (client < 0) continue;
    std::thread(serve, client).detach();
  }
}
