#include "server/http/RequestFraming.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <iterator>

namespace dtserver::framing {
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

beast::string_view trimmed(beast::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

// Held for as long as any parser: the parser keeps a reference to its callback (which must not be
// const; it is only ever called, from any thread).
std::function<void(std::uint64_t, beast::string_view, beast::error_code&)> chunkExtensionLimit =
    [](std::uint64_t, beast::string_view extensions, beast::error_code& ec) {
      if (extensions.size() > kMaxChunkExtensionBytes) ec = http::error::bad_chunk_extension;
    };

}  // namespace

size_t leadingBlankLines(std::string_view data) {
  size_t blank = 0;
  while (data.substr(blank, 2) == "\r\n") blank += 2;
  return blank;
}

HeaderBlock checkHeaderBlock(std::string_view data, size_t maxHeaderBytes) {
  HeaderBlock out;
  const size_t end = data.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (data.size() >= maxHeaderBytes) out.refusal = Refusal{431, "the request header is too large"};
    return out;
  }
  if (end + 4 > maxHeaderBytes) {
    out.refusal = Refusal{431, "the request header is too large"};
    return out;
  }
  // A folded line is obsolete and read differently by different parsers.
  for (size_t at = data.find("\r\n"); at < end; at = data.find("\r\n", at + 2)) {
    if (data[at + 2] == ' ' || data[at + 2] == '\t') {
      out.refusal = Refusal{400, "a header line is folded"};
      return out;
    }
  }
  out.complete = true;
  out.length = end + 4;
  return out;
}

void configure(Parser& parser, const Limits& limits) {
  parser.header_limit(static_cast<uint32_t>(limits.maxHeaderBytes));
  parser.body_limit(limits.maxBodyBytes);
  parser.on_chunk_header(chunkExtensionLimit);
}

std::optional<Refusal> refusalOf(beast::error_code ec) {
  if (ec == http::error::header_limit) return Refusal{431, "the request header is too large"};
  if (ec == http::error::body_limit) return Refusal{413, "the request body is too large"};
  if (ec == http::error::buffer_overflow) return Refusal{431, "a chunk size line or the trailers are too large"};
  if (ec == http::error::bad_chunk_extension) return Refusal{400, "a chunk extension is malformed or too long"};
  if (ec.category() == http::make_error_code(http::error::end_of_stream).category() && ec != http::error::end_of_stream &&
      ec != http::error::partial_message && ec != http::error::need_more)
    return Refusal{400, "the request is malformed"};
  return std::nullopt;
}

namespace {
Head measure(const Parser& parser) {
  Head out;
  for (const auto& f : parser.get()) {
    ++out.fields;
    out.bytes += f.name_string().size() + f.value().size() + 4;
  }
  return out;
}
}  // namespace

std::optional<Refusal> checkHead(const Parser& parser, size_t maxHeaders, Head& measured) {
  const auto& head = parser.get();
  measured = measure(parser);
  if (measured.fields > maxHeaders) return Refusal{431, "the request has too many header fields"};
  // HTTP/1.1 names its host exactly once (RFC 9112); HTTP/1.0 may leave it out.
  const auto hosts = head.count(http::field::host);
  if (hosts > 1 || (hosts == 0 && head.version() >= 11)) return Refusal{400, "a request needs exactly one Host field"};
  // The game never compresses what it sends; a compressed body could expand past every limit.
  // Every Content-Encoding field counts, not only the first.
  for (auto [it, end] = head.equal_range(http::field::content_encoding); it != end; ++it)
    if (!beast::iequals(trimmed(it->value()), "identity")) return Refusal{415, "compressed request bodies are not accepted"};
  // The one transfer coding taken is chunked alone: a coding before it (gzip, identity) would
  // change what the body means.
  if (const auto codings = head.count(http::field::transfer_encoding); codings > 0) {
    if (codings > 1 || !beast::iequals(trimmed(head[http::field::transfer_encoding]), "chunked") || !parser.chunked())
      return Refusal{400, "the only transfer coding accepted is chunked"};
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> headFields(const Parser& parser) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& f : parser.get()) out.emplace_back(std::string(f.name_string()), std::string(f.value()));
  return out;
}

std::optional<Refusal> checkTrailers(const Parser& parser, const Head& head, const Limits& limits) {
  if (!parser.chunked()) return std::nullopt;
  const Head all = measure(parser);
  if (all.fields - head.fields > limits.maxHeaders || all.bytes - head.bytes > limits.maxHeaderBytes)
    return Refusal{431, "the request has too many or too large trailer fields"};
  return std::nullopt;
}

}  // namespace dtserver::framing
