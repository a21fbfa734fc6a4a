// A transport for scene tests: it records every request and answers only when the test says so,
// so answers arrive at chosen frames, late, or never.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/Http.h"

namespace engine::net {

class ScriptedTransport : public HttpTransport {
 public:
  struct Sent {
    HttpRequest request;
    std::shared_ptr<HttpTask> task;
    bool answered() const { return task->isCompleted(); }
  };

  // Answers a request at once when it returns a response; leaves it open when it returns nothing.
  std::function<std::optional<HttpResponse>(const HttpRequest&)> autoAnswer;

  std::shared_ptr<HttpTask> send(HttpRequest request) override {
    auto task = makeTask<HttpResponse>();
    sent.push_back({request, task});
    if (autoAnswer) {
      if (auto answer = autoAnswer(request)) {
        if (request.then) request.then(*answer);
        task->setResult(std::move(*answer));
      }
    }
    return task;
  }
  void cancel(const std::shared_ptr<HttpTask>& task) override {
    for (auto& s : sent) {
      if (s.task == task && !task->isCompleted()) {
        HttpResponse r;
        r.error = "the request was cancelled";
        r.cancelled = true;
        if (s.request.then) s.request.then(r);
        task->setCanceled();
      }
    }
  }

  // The requests whose URL contains `part`, oldest first.
  std::vector<Sent*> find(const std::string& part) {
    std::vector<Sent*> out;
    for (auto& s : sent) {
      if (s.request.url.find(part) != std::string::npos) out.push_back(&s);
    }
    return out;
  }
  // The oldest open request whose URL contains `part`, or nullptr.
  Sent* open(const std::string& part) {
    for (auto& s : sent) {
      if (!s.answered() && s.request.url.find(part) != std::string::npos) return &s;
    }
    return nullptr;
  }
  static void answer(Sent& s, long status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    complete(s, std::move(r));
  }
  static void fail(Sent& s, std::string error) {
    HttpResponse r;
    r.error = std::move(error);
    complete(s, std::move(r));
  }
  static void complete(Sent& s, HttpResponse r) {
    if (s.answered()) return;
    if (s.request.then) s.request.then(r);
    s.task->setResult(std::move(r));
  }

  std::vector<Sent> sent;
};

}  // namespace engine::net
