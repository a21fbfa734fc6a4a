/*
 * Runs HTTP requests on one worker thread driving a libcurl multi handle, so callers never block
 * on the network. A request enters the incoming list under the mutex, is moved by the worker into
 * the running map, and leaves through finish or dropTransfer, which call its callback and then
 * complete its task. Cancellation takes a similar queued path. The running map belongs to the
 * worker, so it needs no lock. Shutdown stops and joins the worker before it settles what is still
 * queued.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace engine::net {

namespace {

std::once_flag gCurlInit;

// Owns what libcurl only points to during a request: the URL's source, body, header list and error
// buffer. It lives on the heap so that its address, given to writeBody, stays the same when its
// unique_ptr moves into the running map.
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

// Exactly the limit is accepted: with a limit of 1000 and 900 bytes held, a chunk of 100 is stored
// and one of 101 is refused. The flag lets finish tell this from other write errors.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->response.body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->response.body.append(data, n);
  return n;
}

}  // namespace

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
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; its 3xx status reaches the caller as the answer.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // The game talks to its server directly, whatever the environment names as a proxy.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    // At least 1 ms, since libcurl reads 0 as no total time limit: 2.5 s gives 2500, 0.0004 s
    // gives 1.
    const long ms = std::max(1L, static_cast<long>(r.timeoutSeconds * 1000.0));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    // Lets libcurl refuse early when the server announces a size; writeBody counts the bytes when
    // it does not.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
    if (r.method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      if (r.method != "DELETE" || !r.body.empty()) {
        // libcurl does not copy this body, so the request must stay unchanged until the transfer
        // ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      }
    }
    // An empty value removes the Expect header, which would make larger uploads wait for a 100
    // Continue.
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
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    curl_multi_remove_handle(multi, e);
    if (code == CURLE_OK) {
      // An HTTP error such as 404 also arrives here as a completed transfer, with its body kept.
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &t->response.status);
    } else {
      t->response.status = 0;
      t->response.body.clear();
      if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        t->response.error = "the answer is larger than " + std::to_string(t->limit) + " bytes";
      } else if (code == CURLE_OPERATION_TIMEDOUT) {
        t->response.error = "no answer within " + std::to_string(static_cast<int>(t->request.timeoutSeconds * 1000)) + " ms";
      } else {
        t->response.error = t->errorText[0] ? std::string(t->errorText) : std::string(curl_easy_strerror(code));
      }
    }
    // The callback runs on the worker thread, before the response is moved into the task; whoever
    // sees the task completed knows the callback has returned.
    if (t->request.then) t->request.then(t->response);
    t->task->setResult(std::move(t->response));
  }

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
        std::lock_guard lock(mutex);
        // Swapping keeps the lock short: transfers start, and callbacks from this loop run,
        // without the mutex.
        fresh.swap(incoming);
        drop.swap(cancelled);
      }
      // New transfers start before cancellations are handled, so a request sent and cancelled
      // between two passes is already in the running map when the search below looks for it.
      for (auto& t : fresh) start(std::move(t));
      for (auto& task : drop) {
        for (auto it = running.begin(); it != running.end(); ++it) {
          if (it->second->task == task) {
            curl_multi_remove_handle(multi, it->first);
            dropTransfer(*it->second);
            running.erase(it);
            break;
          }
        }
        // Changes nothing if the task finished first, because only a Running task can change
        // state.
        task->setCanceled();
      }
      int still = 0;
      curl_multi_perform(multi, &still);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
      }
      // Sleeps until a socket is ready, a wakeup comes from send, cancel or shutdown, or 200 ms
      // pass.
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
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  mImpl->options = std::move(options);
  mImpl->multi = curl_multi_init();
  // Started last, because the worker uses the options and the multi handle at once.
  mImpl->worker = std::thread([impl = mImpl.get()] { impl->run(); });
}

CurlTransport::~CurlTransport() { shutdown(); }

void CurlTransport::shutdown() {
  // After the join the thread is no longer joinable, so a repeated call, such as the destructor's,
  // returns here.
  if (!mImpl->worker.joinable()) return;
  mImpl->stopping.store(true, std::memory_order_release);
  curl_multi_wakeup(mImpl->multi);
  mImpl->worker.join();
  {
    std::lock_guard lock(mImpl->mutex);
    // These requests never reached the worker, so their callbacks and tasks are settled here.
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
  mImpl->cancelled.push_back(task);
  curl_multi_wakeup(mImpl->multi);
}

}  // namespace engine::net
