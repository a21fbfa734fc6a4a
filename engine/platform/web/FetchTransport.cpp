#include "engine/platform/web/FetchTransport.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::net {

// One request in flight. Emscripten keeps a pointer to it in the fetch's user data; it lives until
// the fetch has reported (or been closed), also when the transport went first.
struct Flight {
  std::weak_ptr<FetchTransport::Impl> owner;
  std::shared_ptr<HttpTask> task;
  HttpRequest request;
  std::vector<std::string> headerText;  // owns what `headerPointers` points at
  std::vector<const char*> headerPointers;
  emscripten_fetch_t* fetch = nullptr;
  double startedMs = 0;
  bool settled = false;  // its task has been told (answered or cancelled)
};

struct FetchTransport::Impl {
  std::size_t maxAnswerBytes = kMaxAnswerBytes;
  bool stopped = false;
  std::unordered_map<const HttpTask*, Flight*> flights;

  static void cancelled(Flight& f) {
    if (f.settled) return;
    f.settled = true;
    if (f.request.then) {
      HttpResponse r;
      r.error = "the request was cancelled";
      r.cancelled = true;
      f.request.then(r);
    }
    f.task->setCanceled();
  }
};

namespace {

void finish(emscripten_fetch_t* fetch, bool transferred) {
  auto* flight = static_cast<Flight*>(fetch->userData);
  if (!flight->settled) {
    flight->settled = true;
    HttpResponse response;
    auto owner = flight->owner.lock();
    const std::size_t limit = owner ? owner->maxAnswerBytes : kMaxAnswerBytes;
    const double allowedMs = flight->request.timeoutSeconds * 1000;
    if (fetch->status == 0 || !transferred) {
      // The browser gives no reason for a refused or failed request; a time-out is one that used
      // its whole allowance.
      const bool timedOut = emscripten_get_now() - flight->startedMs >= allowedMs * 0.98;
      response.error = timedOut ? "no answer within " + std::to_string(static_cast<int>(allowedMs)) + " ms"
                                : std::string("the server could not be reached");
    } else if (static_cast<std::size_t>(fetch->numBytes) > limit) {
      response.error = "the answer is larger than " + std::to_string(limit) + " bytes";
    } else {
      response.status = fetch->status;
      if (fetch->data && fetch->numBytes > 0) response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    if (flight->request.then) flight->request.then(response);
    flight->task->setResult(std::move(response));
    if (owner) owner->flights.erase(flight->task.get());
  }
  emscripten_fetch_close(fetch);  // done: the close reports nothing more
  delete flight;
}

void onSuccess(emscripten_fetch_t* fetch) { finish(fetch, true); }
void onError(emscripten_fetch_t* fetch) { finish(fetch, fetch->status != 0 && fetch->readyState == 4); }

}  // namespace

FetchTransport::FetchTransport(std::size_t maxAnswerBytes) : mImpl(std::make_shared<Impl>()) {
  mImpl->maxAnswerBytes = maxAnswerBytes;
}

FetchTransport::~FetchTransport() { shutdown(); }

void FetchTransport::shutdown() {
  mImpl->stopped = true;
  auto flights = std::move(mImpl->flights);
  mImpl->flights.clear();
  // Each fetch is left to finish (closing it early frees memory the browser's request may yet
  // read); its callback sees the task already told and frees it.
  for (auto& [task, flight] : flights) Impl::cancelled(*flight);
}

std::shared_ptr<HttpTask> FetchTransport::send(HttpRequest request) {
  auto* flight = new Flight;
  flight->owner = mImpl;
  flight->task = makeTask<HttpResponse>();
  flight->request = std::move(request);
  auto task = flight->task;
  if (mImpl->stopped) {
    Impl::cancelled(*flight);
    delete flight;
    return task;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  const std::string& method = flight->request.method;
  std::strncpy(attr.requestMethod, method.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(flight->request.timeoutSeconds * 1000);
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  attr.userData = flight;
  for (const auto& [name, value] : flight->request.headers) {
    flight->headerText.push_back(name);
    flight->headerText.push_back(value);
  }
  for (const std::string& text : flight->headerText) flight->headerPointers.push_back(text.c_str());
  flight->headerPointers.push_back(nullptr);
  attr.requestHeaders = flight->headerPointers.data();
  if (!flight->request.body.empty() || method == "PUT" || method == "POST" || method == "PATCH") {
    attr.requestData = flight->request.body.data();
    attr.requestDataSize = flight->request.body.size();
  }
  mImpl->flights.emplace(task.get(), flight);
  flight->startedMs = emscripten_get_now();
  flight->fetch = emscripten_fetch(&attr, flight->request.url.c_str());
  return task;
}

void FetchTransport::cancel(const std::shared_ptr<HttpTask>& task) {
  if (!task || task->isCompleted()) return;
  auto it = mImpl->flights.find(task.get());
  if (it == mImpl->flights.end()) return;
  Flight* flight = it->second;
  mImpl->flights.erase(it);
  Impl::cancelled(*flight);  // the fetch finishes on its own; its callback frees it
}

}  // namespace engine::net
