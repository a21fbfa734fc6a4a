// The game's server as scene tests script it: every function and the /db/ tree answered at once
// from a small in-memory tree, unless a test holds or replaces a route's answer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/ScriptedTransport.h"
#include "game/services/sdk/GameServer.h"

namespace test {

// Connects a GameServer client to a scripted transport whose automatic answer is this object's own
// method, so the client runs without a network. Each request is cut down to its path and offered
// to the test's `routes` first, then to the fixed replies, and last to `tree`, which GET reads and
// PUT, PATCH and DELETE change. count() reads the transport's log of sent requests. reset()
// restores the starting data but keeps the transport and client objects.
class ScriptedGameServer {
 public:
  static constexpr const char* kOrigin = "http://game.test";
  static constexpr const char* kAccount = "0123456789abcdef0123456789abcdef";
  static constexpr const char* kSecret = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

  ScriptedGameServer() {
    transport = std::make_shared<engine::net::ScriptedTransport>();
    server = std::make_shared<game::GameServer>(transport, kOrigin, "test");
    transport->autoAnswer = [this](const engine::net::HttpRequest& r) { return answer(r); };
  }

  // The transport's callback holds `this`, so a copy would share a transport that still answers
  // from the first object's routes and tree.
  ScriptedGameServer(const ScriptedGameServer&) = delete;
  ScriptedGameServer& operator=(const ScriptedGameServer&) = delete;

  // Back to a server that has seen nothing.
  void reset() {
    routes.clear();
    tree.clear();
    transport->sent.clear();
    latestVersion = "1.0.0-release.4+20 /-/ false";
    nextUserCode = "ABCDEFGHJK";
  }

  // A route's answer instead of the default one; std::nullopt holds the request open.
  using Route = std::function<std::optional<engine::net::HttpResponse>(const engine::net::HttpRequest&)>;
  // The method is not part of the key, so a handler that cares must check it. Matching happens
  // before decoding: an entry for a /db/ path keeps its %20.
  std::map<std::string, Route> routes;  // by path without the query, e.g. "/date"

  static engine::net::HttpResponse reply(long status, std::string body) {
    engine::net::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  static engine::net::HttpResponse refused() {
    engine::net::HttpResponse r;
    r.error = "Failed to connect: Connection refused";
    return r;
  }

  // The requests whose method and path (without the query) are these.
  int count(const std::string& method, const std::string& path) const {
    int n = 0;
    for (const auto& s : transport->sent) n += s.request.method == method && pathOf(s.request.url) == path;
    return n;
  }
  static std::string pathOf(const std::string& url) {
    std::string p = url.substr(std::string(kOrigin).size());
    return p.substr(0, p.find('?'));
  }

  std::map<std::string, nlohmann::json> tree;  // by decoded path below /db/
  std::string latestVersion = "1.0.0-release.4+20 /-/ false";
  std::string nextUserCode = "ABCDEFGHJK";

  std::shared_ptr<engine::net::ScriptedTransport> transport;
  std::shared_ptr<game::GameServer> server;

 private:
  static std::string decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      // Needs two characters after the sign: "a%20b" becomes "a b", while a cut-off "%4" at the
      // end stays as it is.
      if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  }

  std::optional<engine::net::HttpResponse> answer(const engine::net::HttpRequest& r) {
    const std::string path = pathOf(r.url);
    if (auto it = routes.find(path); it != routes.end()) return it->second(r);
    if (path == "/healthz") return reply(200, "ok");
    if (path == "/date") return reply(200, "2026-12-24T10:00:00.000Z");
    if (path == "/latestVersion") return reply(200, latestVersion);
    if (path == "/auth/device") return reply(200, nlohmann::json{{"account", kAccount}, {"secret", kSecret}}.dump());
    if (path == "/profile") return reply(200, R"({"displayName": null})");
    if (path == "/generateUniqueCode") return reply(200, nextUserCode);
    if (path.rfind("/db/", 0) == 0) {
      const std::string key = decode(path.substr(4));
      // Asks count first because tree[key] would insert a null entry on a mere read. An absent key
      // answers 200 with JSON null, not 404.
      if (r.method == "GET") return reply(200, tree.count(key) ? tree[key].dump() : "null");
      if (r.method == "PUT") {
        tree[key] = nlohmann::json::parse(r.body);
        return reply(200, r.body);
      }
      if (r.method == "PATCH") {
        const nlohmann::json members = nlohmann::json::parse(r.body);
        // Merges top-level members only: {"a":1,"b":2} patched with {"b":3} becomes {"a":1,"b":3},
        // and a nested object is replaced whole. A missing key starts as null and becomes an
        // object at its first member.
        for (auto& [k, v] : members.items()) tree[key][k] = v;
        return reply(200, tree[key].dump());
      }
      if (r.method == "DELETE") {
        tree.erase(key);
        return reply(200, "null");
      }
    }
    return reply(404, R"({"error": "no such function"})");
  }
};

}  // namespace test
