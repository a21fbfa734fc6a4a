// HTTP for the online services: requests run on a worker thread (libcurl's multi interface, so a
// stalled request never holds up another), each with its own time-out and an answer bounded in
// size. The caller gets a task that completes on the worker and is polled on the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Status.h"
#include "engine/core/Task.h"

namespace engine::net {

struct HttpResponse;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 10;
  // Told the answer on the transport's own thread just before the task completes (also when the
  // request is cancelled, with an error), so a service can complete a task of its own with it.
  std::function<void(const HttpResponse&)> then;
};

struct HttpResponse {
  // 0 when no answer arrived (then `error` says why).
  long status = 0;
  std::string body;
  // A transport failure: refused, reset, time-out, an answer too large or cut short.
  std::string error;
  // The request was dropped (cancelled, or the transport shut down): no answer will come.
  bool cancelled = false;
  bool transportFailed() const { return !error.empty(); }
  // An answer with a success status.
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
  // One line for the log: the transport error or the status.
  std::string describe() const;
};

// A request in flight. The task completes with the response (never faulted: an HTTP failure is
// a response that is not ok); cancelling it drops the transfer.
using HttpTask = Task<HttpResponse>;

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual std::shared_ptr<HttpTask> send(HttpRequest request) = 0;
  // Drops a request in flight: its task completes as cancelled.
  virtual void cancel(const std::shared_ptr<HttpTask>& task) = 0;
};

// Answers larger than this fail as a transport error.
inline constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

struct CurlOptions {
  // A CA bundle for a private server's certificate; empty: the system's certificates.
  std::string caFile;
  std::size_t maxAnswerBytes = kMaxAnswerBytes;
};

// The libcurl transport: one worker thread runs every transfer at once.
class CurlTransport : public HttpTransport {
 public:
  explicit CurlTransport(CurlOptions options = {});
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  std::shared_ptr<HttpTask> send(HttpRequest request) override;
  void cancel(const std::shared_ptr<HttpTask>& task) override;
  // Ends every transfer (as cancelled) and closes the connections; later requests are cancelled
  // at once. The destructor does this too.
  void shutdown();

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

// Percent-encodes everything but the unreserved characters (letters, digits, - . _ ~), so the
// text can stand as one path segment or one query value.
std::string percentEncode(std::string_view text);

// A server address the game may use: http(s)://host[:port][/base] without query or fragment.
struct ServerUrl {
  std::string scheme;  // "http" or "https"
  std::string host;
  int port = 0;
  std::string basePath;  // without the trailing '/'
  // scheme://host:port/base, the form requests are built on.
  std::string origin() const;
  bool loopback() const;
};
// Parses a server address; a failure says why.
Result<ServerUrl> parseServerUrl(std::string_view text);

}  // namespace engine::net
