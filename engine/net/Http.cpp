/*
 * Checks a typed server address and splits it into parts, rebuilds the base that requests start
 * with, and encodes text for use inside a URL. parseServerUrl goes through scheme, forbidden
 * characters, path, host and port in that order and returns at the first failure, so a ServerUrl
 * it hands back has passed every stage.
 */
#include "engine/net/Http.h"

#include <cctype>
#include <charconv>

namespace engine::net {

std::string HttpResponse::describe() const {
  if (!error.empty()) return error;
  return "HTTP status " + std::to_string(status);
}

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The bytes are unsigned because std::isalnum needs that range and the shift must give 0 to 15:
  // byte 0xE9 becomes %E9, while a negative char would index outside kHex.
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
  // Tested before the path is split off, so these characters are refused in the base path as well
  // as in the host.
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
  // An IPv6 host has colons of its own, so the port is looked for only behind the bracket:
  // "[::1]:8080" gives host "[::1]" and port "8080".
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
  if (host.empty() || host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-[]:") !=
                          std::string_view::npos) {
    return Status::error("the server address has no valid host");
  }
  url.host = std::string(host);
  std::transform(url.host.begin(), url.host.end(), url.host.begin(), [](unsigned char c) { return std::tolower(c); });
  url.port = url.scheme == "https" ? 443 : 80;
  // The second test catches "host:" with nothing after the colon, which then fails in from_chars
  // instead of quietly taking the default port. authority cannot be empty here, because host was
  // not.
  if (!port.empty() || authority.back() == ':') {
    int p = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
    if (ec != std::errc{} || end != port.data() + port.size() || p < 1 || p > 65535) {
      return Status::error("the server address has no valid port");
    }
    url.port = p;
  }
  return url;
}

}  // namespace engine::net
