/*
 * Turns a raw request target into a path and decoded parameters, and looks up headers and
 * parameters for requests and responses. Header lookups on both message types share one
 * case-insensitive scan, while parameter names must match exactly. parseTarget must run before
 * param or hasParam, since those read only the list it fills. Nothing here reports an error:
 * absent or malformed input gives an empty value or stays as it was.
 */
#include "server/http/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace dtserver {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // The size check runs first, so the three-iterator std::equal cannot read past the end of b. The
  // casts matter because std::tolower is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The returned view points into the field's own string, so it is valid only until the list is
// changed or destroyed.
std::optional<std::string_view> findField(const HttpFields& fields, std::string_view name) {
  for (const auto& [k, v] : fields)
    if (equalsIgnoreCase(k, name)) return std::string_view(v);
  return std::nullopt;
}

}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<std::string_view> HttpRequest::header(std::string_view name) const { return findField(headers, name); }

bool HttpRequest::hasParam(std::string_view name) const {
  return std::any_of(query.begin(), query.end(), [&](const auto& kv) { return kv.first == name; });
}

std::string HttpRequest::param(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return "";
}

void HttpRequest::parseTarget() {
  const size_t q = target.find('?');
  path = target.substr(0, q);
  // Cleared so that parsing again replaces the earlier parameters instead of adding to them.
  query.clear();
  if (q == std::string::npos) return;
  std::string_view rest = std::string_view(target).substr(q + 1);
  // A fragment is never part of what the server is asked.
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    // Splitting comes before decoding, so an escaped separator stays data: "x=a%26b&flag" gives x
    // = "a&b" and flag = "". Only the first '=' divides a pair.
    query.emplace_back(percentDecode(pair.substr(0, eq)),
                       eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1)));
  }
}

void HttpResponse::setHeader(std::string name, std::string value) {
  for (auto& [k, v] : headers)
    if (equalsIgnoreCase(k, name)) {
      v = std::move(value);
      return;
    }
  headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string_view> HttpResponse::header(std::string_view name) const { return findField(headers, name); }

std::string forwardedClient(std::string_view xForwardedFor) {
  const auto comma = xForwardedFor.rfind(',');
  std::string_view last = comma == std::string_view::npos ? xForwardedFor : xForwardedFor.substr(comma + 1);
  const auto first = last.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For "a, b " the part after the comma is " b ": first is 1, the last non-space is 1, and one
  // character is kept.
  last = last.substr(first, last.find_last_not_of(' ') - first + 1);
  return last.size() > 64 ? std::string() : std::string(last);
}

}  // namespace dtserver
