// How the transport reads where one request ends and what it may hold, apart from the sockets:
// the header block gathered and checked before the parser sees it, the parser's limits, and the
// checks of the parsed head and trailers. The connections and the framing fuzz target run the
// same code.
#pragma once

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dtserver {

// A request that is refused or cut short: the answer, and the connection closes after it.
struct Refusal {
  int status;
  std::string message;
  bool retrySoon = false;  // a busy server: the client may try again in a second
};

namespace framing {

using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

struct Limits {
  size_t maxHeaderBytes;
  size_t maxHeaders;
  uint64_t maxBodyBytes;
};

// A chunk's extensions (the game sends none) are refused beyond this many bytes.
inline constexpr size_t kMaxChunkExtensionBytes = 256;

// The bytes of blank lines before a request line (RFC 9112 lets a server skip them).
size_t leadingBlankLines(std::string_view data);

// Looks at the buffered start of a request (blank lines already skipped): nothing yet while the
// header block has not ended and may still fit (`complete` false), the block's length once it
// has, or a refusal (too large, a folded line).
struct HeaderBlock {
  bool complete = false;
  size_t length = 0;  // with the empty line that ends it
  std::optional<Refusal> refusal;
};
HeaderBlock checkHeaderBlock(std::string_view data, size_t maxHeaderBytes);

// A fresh parser with the transport's limits and its chunk extension bound.
void configure(Parser& parser, const Limits& limits);

// The answer to a parser error, or nothing when the client went away or was too slow.
std::optional<Refusal> refusalOf(boost::beast::error_code ec);

// What the head held when it was parsed: trailers join the same field list later (next to fields
// of their name, not after the head), so the head is measured and copied at once.
struct Head {
  size_t fields = 0;
  size_t bytes = 0;  // names and values, with a separator and line end each
};

// The checks of a parsed head: field count, one Host, no content coding, chunked as the only
// transfer coding. `head` receives what the head holds.
std::optional<Refusal> checkHead(const Parser& parser, size_t maxHeaders, Head& head);

// The head's own fields, in order; taken before the body, so that no trailer (an Authorization
// or X-Forwarded-For after the body) ever counts as if it stood in the head.
std::vector<std::pair<std::string, std::string>> headFields(const Parser& parser);

// Trailers of a chunked request get the header's limits.
std::optional<Refusal> checkTrailers(const Parser& parser, const Head& head, const Limits& limits);

}  // namespace framing
}  // namespace dtserver
