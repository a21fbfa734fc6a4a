/*
 * Turns the text of a path into checked keys and joins keys back into text. Both parsers go
 * through splitChecked, which cuts at '/', decodes when asked, and passes each key to checkKey
 * before keeping it, so a returned path holds only keys that passed. The first failure ends the
 * parse with a bad-request status. The functions share no state; codePoints expects text that
 * isValidUtf8 has accepted.
 */
#include "server/tree/TreePath.h"

namespace dtserver {
namespace {

// Gives 0 to 15 for a hex digit of either case and -1 otherwise; percentDecode tells a broken
// escape by the negative value.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Result<std::string> percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    // Two characters must follow the '%': for "%4", i + 2 equals the size of 2, so the escape is
    // refused before s[i + 2] is read.
    if (i + 2 >= s.size()) return badRequest("a path holds a broken percent escape");
    int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return badRequest("a path holds a broken percent escape");
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

// Splitting comes before decoding, so an escaped "%2F" stays inside its key, where checkKey
// refuses the '/'. "a//b/" gives the two keys a and b.
Result<TreePath> splitChecked(std::string_view text, bool decode) {
  TreePath keys;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty()) {
      std::string key;
      if (decode) {
        auto d = percentDecode(raw);
        if (!d) return d.status();
        key = std::move(d.value());
      } else {
        key = std::string(raw);
      }
      if (auto st = checkKey(key); !st) return st;
      keys.push_back(std::move(key));
      if (keys.size() > kMaxPathDepth) return badRequest("the path is too deep");
    }
    start = end + 1;
  }
  return keys;
}

}  // namespace

// The lead byte alone decides the length, so the text must be valid already. E2 82 AC takes three
// bytes and gives 0x20AC.
std::vector<std::pair<char32_t, size_t>> codePoints(std::string_view s) {
  std::vector<std::pair<char32_t, size_t>> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.emplace_back(c, i);
    i += n;
  }
  return out;
}

bool isControlOrDirection(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || c == 0x061C ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

bool isValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

Status checkKey(std::string_view key) {
  if (key.empty()) return badRequest("a key is empty");
  if (key.size() > kMaxKeyBytes) return badRequest("a key is longer than 768 bytes");
  for (char ch : key) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return badRequest("a key holds a control character");
    if (ch == '/' || ch == '.' || ch == '#' || ch == '$' || ch == '[' || ch == ']')
      return badRequest(std::string("a key holds the forbidden character '") + ch + "'");
  }
  if (!isValidUtf8(key)) return badRequest("a key is not valid UTF-8");
  return Status::ok();
}

Result<TreePath> parseTreePath(std::string_view encoded) {
  // An escaped byte takes three characters, hence the factor 3: 32 * 769 * 3 = 73824 bytes at
  // most, checked before any decoding.
  if (encoded.size() > kMaxPathDepth * (kMaxKeyBytes + 1) * 3) return badRequest("the path is too long");
  return splitChecked(encoded, true);
}

Result<TreePath> parseRelativeKey(std::string_view key) {
  auto keys = splitChecked(key, false);
  // Both "" and "/" split into no keys and would otherwise address the node itself.
  if (keys && keys->empty()) return badRequest("an update holds an empty key");
  return keys;
}

std::string joinPath(const TreePath& path, size_t from, size_t count) {
  std::string out;
  // npos is handled apart because from + npos would wrap round.
  size_t end = count == std::string::npos ? path.size() : std::min(path.size(), from + count);
  for (size_t i = from; i < end; ++i) {
    if (i > from) out.push_back('/');
    out += path[i];
  }
  return out;
}

}  // namespace dtserver
