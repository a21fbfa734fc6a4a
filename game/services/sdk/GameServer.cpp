/*
 * Builds HTTP requests for one server and hands them to the transport, returning the task that
 * tracks each. The three builders differ in how they carry data and whether they attach the stored
 * credential, which is read when the request is built, so a later setCredential affects only later
 * calls.
 */
#include "game/services/sdk/GameServer.h"

namespace game {

std::shared_ptr<engine::net::HttpTask> GameServer::function(
    const std::string& name, const std::vector<std::pair<std::string, std::string>>& query, double timeoutSeconds, Then then) {
  engine::net::HttpRequest r;
  r.then = std::move(then);
  r.url = mOrigin + "/" + name;
  // The first pair follows '?' and later ones '&': a=1 and b=2 give "?a=1&b=2". An empty query
  // leaves the address without a '?'.
  char sep = '?';
  for (const auto& [k, v] : query) {
    r.url += sep + engine::net::percentEncode(k) + "=" + engine::net::percentEncode(v);
    sep = '&';
  }
  // The coupon functions know the player by the user code; the account proves it is theirs.
  if (mCredential) r.headers.emplace_back("Authorization", "Bearer " + mCredential->account + ":" + mCredential->secret);
  r.timeoutSeconds = timeoutSeconds;
  return mTransport->send(std::move(r));
}

std::shared_ptr<engine::net::HttpTask> GameServer::authorized(const std::string& method, const std::string& path,
                                                             std::string body, double timeoutSeconds, Then then) {
  engine::net::HttpRequest r;
  // The callback goes into the request before sending, since the request is moved into the
  // transport at the end.
  r.then = std::move(then);
  r.method = method;
  r.url = mOrigin + path;
  r.body = std::move(body);
  if (!r.body.empty()) r.headers.emplace_back("Content-Type", "application/json");
  // Without a credential the request is still sent, just without this header.
  if (mCredential) r.headers.emplace_back("Authorization", "Bearer " + mCredential->account + ":" + mCredential->secret);
  r.timeoutSeconds = timeoutSeconds;
  return mTransport->send(std::move(r));
}

// Leaves the credential out even when one is set, so it also works before an account exists. The
// JSON content type is sent even with an empty body, unlike in authorized.
std::shared_ptr<engine::net::HttpTask> GameServer::post(const std::string& path, std::string body,
                                                       double timeoutSeconds, Then then) {
  engine::net::HttpRequest r;
  r.then = std::move(then);
  r.method = "POST";
  r.url = mOrigin + path;
  r.body = std::move(body);
  r.headers.emplace_back("Content-Type", "application/json");
  r.timeoutSeconds = timeoutSeconds;
  return mTransport->send(std::move(r));
}

}  // namespace game
