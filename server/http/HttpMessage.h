// A request as the server's functions see it and the answer they give, free of any HTTP library:
// the transport fills an HttpRequest from the wire and writes the HttpResponse back. The game's
// functions, the operators' console and the tests of both use only these.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dtserver {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;  // "GET", "PUT", … as sent
  std::string target;  // the request target exactly as sent: "/db/a%20b?x=1"
  std::string path;    // the target before '?', still percent-encoded
  HttpFields query;    // the parameters after '?', percent-decoded, in their order
  HttpFields headers;  // in their order; names as sent
  std::string body;    // after any transfer decoding
  std::string clientAddress;  // the peer's IP address

  // The first header of that name (names compare without regard to case).
  std::optional<std::string_view> header(std::string_view name) const;
  std::string headerValue(std::string_view name) const { return std::string(header(name).value_or("")); }
  bool hasParam(std::string_view name) const;
  // The first parameter of that name, "" when absent.
  std::string param(std::string_view name) const;

  // Fills path and query from target. A parameter is percent-decoded and nothing else: the game
  // percent-encodes every value, so a '+' is a plus sign (a coupon code may hold one), not a space.
  void parseTarget();
};

struct HttpResponse {
  int status = 200;
  HttpFields headers;  // besides Content-Type and Content-Length, which the transport writes
  std::string contentType;
  std::string body;

  // Replaces a header of that name, or adds it.
  void setHeader(std::string name, std::string value);
  std::optional<std::string_view> header(std::string_view name) const;
  void setBody(std::string text, std::string type) {
    body = std::move(text);
    contentType = std::move(type);
  }
};

// %XX sequences decoded; an incomplete or non-hex escape stays as it stands.
std::string percentDecode(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The client a balancer names in its X-Forwarded-For value: the last entry, the one the balancer
// appended (earlier ones came from the client). Empty when there is none or it is too long to be
// an address.
std::string forwardedClient(std::string_view xForwardedFor);

}  // namespace dtserver
