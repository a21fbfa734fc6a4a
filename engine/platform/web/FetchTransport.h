// The browser's HTTP transport: the page's own fetch (through Emscripten's fetch API) behind the
// transport interface the online services use. Answers arrive on the main thread between frames,
// with the same time-outs and the same cap on an answer's size as the desktop's transport.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/net/Http.h"

namespace engine::net {

class FetchTransport : public HttpTransport {
 public:
  explicit FetchTransport(std::size_t maxAnswerBytes = kMaxAnswerBytes);
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  std::shared_ptr<HttpTask> send(HttpRequest request) override;
  void cancel(const std::shared_ptr<HttpTask>& task) override;
  // Ends every request in flight as cancelled; later requests are cancelled at once.
  void shutdown();

  struct Impl;

 private:
  std::shared_ptr<Impl> mImpl;
};

}  // namespace engine::net
