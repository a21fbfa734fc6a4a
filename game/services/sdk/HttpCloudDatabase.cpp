/*
 * Turns reads and writes of the tree into HTTP requests on the game server. A slash-separated path
 * becomes an escaped URL, the request goes out through the shared GameServer, and the task handed
 * back to the caller is settled when the response arrives. One completion handler serves all four
 * requests and checks the status before the JSON, so a task ends with either an error text or a
 * result. The server pointer is used untested and must not be null.
 */
#include "game/services/sdk/HttpCloudDatabase.h"

#include <nlohmann/json.hpp>

namespace game {

std::string describeFailure(const engine::net::HttpResponse& response) {
  if (response.transportFailed()) return response.error;
  std::string text = "HTTP status " + std::to_string(response.status);
  // With exceptions off, a body that is not JSON gives a discarded value, which is no object, so
  // the text stays at, say, "HTTP status 502".
  auto body = nlohmann::json::parse(response.body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string()) {
    text += ": " + body["error"].get<std::string>();
  }
  return text;
}

std::string HttpCloudDatabase::treeUrlPath(const std::string& path) {
  std::string out = "/db";
  size_t start = 0;
  while (start <= path.size()) {
    // The last key has no slash after it, so min turns npos into the path's length and the next
    // start ends the loop. Empty keys are skipped: "/users//7/" gives "/db/users/7", and an empty
    // path gives "/db".
    const size_t end = std::min(path.find('/', start), path.size());
    if (end > start) out += "/" + engine::net::percentEncode(std::string_view(path).substr(start, end - start));
    start = end + 1;
  }
  return out;
}

namespace {

// Completes `task` from the server's answer: the stored JSON for a read, nothing for a write.
template <class T>
std::function<void(const engine::net::HttpResponse&)> completeFrom(std::shared_ptr<engine::Task<T>> task) {
  return [task](const engine::net::HttpResponse& r) {
    if (!r.ok()) {
      task->setError(describeFailure(r));
      return;
    }
    auto body = nlohmann::json::parse(r.body, nullptr, false);
    // An empty body does not parse either, so even a write needs some JSON in its answer to
    // succeed.
    if (body.is_discarded()) {
      task->setError("the server's answer is not JSON");
      return;
    }
    if constexpr (std::is_void_v<T>) {
      task->setResult();
    } else {
      // The caller gets the parsed value written out again, compact and with sorted keys, not the
      // server's own bytes.
      task->setResult(body.dump());
    }
  };
}

}  // namespace

std::shared_ptr<engine::Task<std::string>> HttpCloudDatabase::getValue(const std::string& path) {
  auto task = engine::makeTask<std::string>();
  mServer->authorized("GET", treeUrlPath(path), {}, kTimeoutSeconds, completeFrom(task));
  return task;
}

std::shared_ptr<engine::Task<void>> HttpCloudDatabase::setRawJsonValue(const std::string& path, const std::string& json) {
  auto task = engine::makeTask<void>();
  mServer->authorized("PUT", treeUrlPath(path), json, kTimeoutSeconds, completeFrom(task));
  return task;
}

std::shared_ptr<engine::Task<void>> HttpCloudDatabase::updateChildren(const std::string& path,
                                                                     const std::map<std::string, std::string>& children) {
  auto task = engine::makeTask<void>();
  nlohmann::json body = nlohmann::json::object();
  for (const auto& [key, value] : children) {
    // One value that does not parse fails the whole update before a request is sent, so none of
    // the children is written.
    auto v = nlohmann::json::parse(value, nullptr, false);
    if (v.is_discarded()) {
      task->setError("the value of " + key + " is not JSON");
      return task;
    }
    body[key] = std::move(v);
  }
  mServer->authorized("PATCH", treeUrlPath(path), body.dump(), kTimeoutSeconds, completeFrom(task));
  return task;
}

std::shared_ptr<engine::Task<void>> HttpCloudDatabase::removeValue(const std::string& path) {
  auto task = engine::makeTask<void>();
  mServer->authorized("DELETE", treeUrlPath(path), {}, kTimeoutSeconds, completeFrom(task));
  return task;
}

}  // namespace game
