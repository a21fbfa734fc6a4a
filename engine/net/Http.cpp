/*
 * Runs HTTP requests on one worker thread through a curl multi handle, and holds the helpers that
 * encode text and parse server addresses. send() and cancel() only put work in lists under a mutex
 * and wake the worker; run() collects the lists, starts and drops transfers, and lets curl move
 * the data. A transfer leaves through finish() with a response or through dropTransfer() as
 * cancelled, and both tell the request's callback before they complete the task. shutdown() stops
 * and joins the worker before it touches what is left.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace engine::net {

std::string HttpResponse::describe() const {
  if (!error.empty()) return error;
  return "HTTP status " + std::to_string(status);
}

namespace {

std::once_flag gCurlInit;

// Everything one request needs while curl works on it. Curl keeps raw pointers to this object, its
// error buffer and the request body, so it lives on the heap behind a unique_ptr: moving the
// pointer between containers leaves the address unchanged.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::shared_ptr<HttpTask> task;
  HttpRequest request;
  HttpResponse response;
  std::size_t limit = kMaxAnswerBytes;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body never grows past the limit. With a limit of 4096, byte
  // 4096 is kept and a chunk that would reach 4097 is refused whole. The flag lets finish() tell
  // this from other write errors.
  if (t->response.body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->response.body.append(data, n);
  return n;
}

}  // namespace

// The mutex guards incoming and cancelled, the two lists other threads fill. The running map has
// no lock because only the worker uses it.
struct CurlTransport::Impl {
  CurlOptions options;
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::vector<std::unique_ptr<Transfer>> incoming;
  std::vector<std::shared_ptr<HttpTask>> cancelled;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
  std::atomic<bool> stopping{false};
  std::thread worker;

  void start(std::unique_ptr<Transfer> t) {
    CURL* e = curl_easy_init();
    t->easy = e;
    const auto& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Keeps curl from using signals for time-outs, which do not mix with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; the caller gets the 3xx status itself.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // The game talks to its server directly, whatever the environment names as a proxy.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    // At least 1 ms, because curl takes 0 as "no limit" for the whole transfer: 0.0004 s would
    // otherwise be cut to 0.
    const long ms = std::max(1L, static_cast<long>(r.timeoutSeconds * 1000.0));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    // Refuses early when the server announces too large a length; writeBody() covers bodies whose
    // length is not known in advance.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
    if (r.method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      // A DELETE without a body sends none. Other methods set the body even when it is empty, so
      // that the request states a length of 0. Curl does not copy these bytes, hence the pointer
      // into the Transfer's own request.
      if (r.method != "DELETE" || !r.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      }
    }
    // A header name with nothing after the colon tells curl to leave that header out, so a larger
    // body is sent without first waiting for a "100 Continue".
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : r.headers) {
      t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_multi_add_handle(multi, e);
    running.emplace(e, std::move(t));
  }

  void finish(CURL* e, CURLcode code) {
    auto it = running.find(e);
    if (it == running.end()) return;
    // Taken out of the map but kept alive to the end of the function. The handle has to leave the
    // multi handle before the destructor frees it.
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    curl_multi_remove_handle(multi, e);
    if (code == CURLE_OK) {
      // CURLE_OK means only that an answer arrived whole: a 503 lands here too, with its status
      // and no error text.
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &t->response.status);
    } else {
      t->response.status = 0;
      // A partial body is thrown away so that nobody takes it for a complete answer.
      t->response.body.clear();
      // Tested first because a body stopped by writeBody() arrives as a plain write error.
      if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        t->response.error = "the answer is larger than " + std::to_string(t->limit) + " bytes";
      } else if (code == CURLE_OPERATION_TIMEDOUT) {
        t->response.error = "no answer within " + std::to_string(static_cast<int>(t->request.timeoutSeconds * 1000)) + " ms";
      } else {
        t->response.error = t->errorText[0] ? std::string(t->errorText) : std::string(curl_easy_strerror(code));
      }
    }
    // Has to come before setResult(), which moves the response away.
    if (t->request.then) t->request.then(t->response);
    t->task->setResult(std::move(t->response));
  }

  // Reports the cancellation only. Removing the handle from curl and the entry from its container
  // is left to the caller.
  static void dropTransfer(Transfer& t) {
    if (t.request.then) {
      HttpResponse r;
      r.error = "the request was cancelled";
      r.cancelled = true;
      t.request.then(r);
    }
    t.task->setCanceled();
  }

  void run() {
    while (!stopping.load(std::memory_order_acquire)) {
      std::vector<std::unique_ptr<Transfer>> fresh;
      std::vector<std::shared_ptr<HttpTask>> drop;
      {
        // Held just for the swaps, so senders do not wait while curl or a callback runs.
        std::lock_guard lock(mutex);
        fresh.swap(incoming);
        drop.swap(cancelled);
      }
      // New transfers start before cancellations are handled, so a request sent and cancelled
      // between two passes is already in the map when it is looked up.
      for (auto& t : fresh) start(std::move(t));
      for (auto& task : drop) {
        for (auto it = running.begin(); it != running.end(); ++it) {
          if (it->second->task == task) {
            curl_multi_remove_handle(multi, it->first);
            dropTransfer(*it->second);
            running.erase(it);
            // The erase has invalidated the iterator, so the loop must not advance it.
            break;
          }
        }
        task->setCanceled();
      }
      int still = 0;
      curl_multi_perform(multi, &still);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
      }
      // Sleeps until a socket is ready, a wakeup arrives or 200 ms pass.
      curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    for (auto& [e, t] : running) {
      curl_multi_remove_handle(multi, e);
      dropTransfer(*t);
    }
    running.clear();
  }
};

CurlTransport::CurlTransport(CurlOptions options) : mImpl(std::make_unique<Impl>()) {
  // Curl's global setup belongs to the process, so several transports share one call.
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  mImpl->options = std::move(options);
  mImpl->multi = curl_multi_init();
  // Started last, since run() uses the options and the multi handle straight away.
  mImpl->worker = std::thread([impl = mImpl.get()] { impl->run(); });
}

CurlTransport::~CurlTransport() { shutdown(); }

void CurlTransport::shutdown() {
  // Makes a second call harmless: once joined, the thread is no longer joinable.
  if (!mImpl->worker.joinable()) return;
  mImpl->stopping.store(true, std::memory_order_release);
  // The flag is set first, so the woken worker sees it instead of going back to sleep.
  curl_multi_wakeup(mImpl->multi);
  mImpl->worker.join();
  {
    std::lock_guard lock(mImpl->mutex);
    // Requests the worker never collected. They have no curl handle yet, so reporting them is
    // enough.
    for (auto& t : mImpl->incoming) Impl::dropTransfer(*t);
    mImpl->incoming.clear();
    for (auto& task : mImpl->cancelled) task->setCanceled();
    mImpl->cancelled.clear();
  }
  curl_multi_cleanup(mImpl->multi);
  mImpl->multi = nullptr;
}

std::shared_ptr<HttpTask> CurlTransport::send(HttpRequest request) {
  auto t = std::make_unique<Transfer>();
  t->task = makeTask<HttpResponse>();
  t->limit = mImpl->options.maxAnswerBytes;
  t->request = std::move(request);
  // Copied before the transfer is moved into the list, after which t is empty.
  auto task = t->task;
  {
    std::lock_guard lock(mImpl->mutex);
    if (!mImpl->multi || mImpl->stopping.load(std::memory_order_acquire)) {
      Impl::dropTransfer(*t);
      return task;
    }
    mImpl->incoming.push_back(std::move(t));
    curl_multi_wakeup(mImpl->multi);
  }
  return task;
}

void CurlTransport::cancel(const std::shared_ptr<HttpTask>& task) {
  if (!task || task->isCompleted()) return;
  std::lock_guard lock(mImpl->mutex);
  if (!mImpl->multi) return;
  // Only leaves a note for the worker, so the task may still be unfinished when this returns.
  mImpl->cancelled.push_back(task);
  curl_multi_wakeup(mImpl->multi);
}

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, because isalnum() needs a non-negative value and the shift below must give 0 to 15.
  // A space, 0x20, becomes "%20"; a multi-byte UTF-8 character gives one such group per byte.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ServerUrl::origin() const { return scheme + "://" + host + ":" + std::to_string(port) + basePath; }

bool ServerUrl::loopback() const {
  // Compares text and looks no name up. The brackets match because parseServerUrl() keeps them in
  // the host.
  if (host == "localhost" || host == "[::1]") return true;
  return host.rfind("127.", 0) == 0;
}

Result<ServerUrl> parseServerUrl(std::string_view text) {
  ServerUrl url;
  const auto sep = text.find("://");
  if (sep == std::string_view::npos) {
    return Status::error("the server address must start with http:// or https://");
  }
  url.scheme = std::string(text.substr(0, sep));
  std::transform(url.scheme.begin(), url.scheme.end(), url.scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (url.scheme != "http" && url.scheme != "https") {
    return Status::error("the server address must start with http:// or https://");
  }
  std::string_view rest = text.substr(sep + 3);
  if (rest.find_first_of("?#@ \t") != std::string_view::npos) {
    return Status::error("the server address may not carry a query, a fragment, a user or blanks");
  }
  const auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  if (slash != std::string_view::npos) {
    url.basePath = std::string(rest.substr(slash));
    while (!url.basePath.empty() && url.basePath.back() == '/') url.basePath.pop_back();
  }
  std::string_view host = authority;
  std::string_view port;
  // A bracketed IPv6 host contains colons itself, so its port is looked for only after the closing
  // bracket.
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) {
      return Status::error("the server address has an unclosed '['");
    }
    host = authority.substr(0, close + 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') {
        return Status::error("the server address has text after its host");
      }
      port = authority.substr(close + 2);
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  // Also refuses an empty host, which guarantees that authority is not empty when its last
  // character is read below.
  if (host.empty() || host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-[]:") !=
                          std::string_view::npos) {
    return Status::error("the server address has no valid host");
  }
  url.host = std::string(host);
  std::transform(url.host.begin(), url.host.end(), url.host.begin(), [](unsigned char c) { return std::tolower(c); });
  url.port = url.scheme == "https" ? 443 : 80;
  // The second test catches "host:", where a colon promises a port but none follows; from_chars
  // then fails on the empty text.
  if (!port.empty() || authority.back() == ':') {
    int p = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
    // Comparing end with the end of the text refuses trailing characters, as in "80x".
    if (ec != std::errc{} || end != port.data() + port.size() || p < 1 || p > 65535) {
      return Status::error("the server address has no valid port");
    }
    url.port = p;
  }
  return url;
}

}  // namespace engine::net
