// Fuzzes the transport's request framing: the input is what a client sends on one connection
// (pipelined requests, chunked bodies with extensions and trailers). Each request goes through the
// same steps as on a socket: the header block gathered and checked, the parser with the
// transport's limits fed at most as much as the connection's buffer holds, then the head and
// trailer checks. A request that is taken must keep every limit; nothing may crash or stall.
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/http/RequestFraming.h"

namespace http = boost::beast::http;
using dtserver::framing::Parser;

namespace {

constexpr dtserver::framing::Limits kLimits{16 * 1024, 100, 64 * 1024};
// The connection's buffer: the header limit and one read's slack.
constexpr size_t kBuffer = kLimits.maxHeaderBytes + 4096;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Feeds the parser from `rest` until `done` or an error, as the connection's reads would.
template <class Done>
boost::beast::error_code feed(Parser& parser, std::string_view& rest, Done done) {
  boost::beast::error_code ec;
  while (!done()) {
    if (rest.empty()) {
      parser.put_eof(ec);
      return ec ? ec : http::error::partial_message;
    }
    const size_t window = std::min(rest.size(), kBuffer);
    const size_t used = parser.put(boost::asio::const_buffer(rest.data(), window), ec);
    check(used <= window);
    rest.remove_prefix(used);
    if (ec == http::error::need_more) {
      ec = {};
      if (used == 0 && window == kBuffer) return http::error::buffer_overflow;  // one element outgrows the buffer
      if (used == 0 && window == rest.size()) {
        parser.put_eof(ec);
        return ec ? ec : http::error::partial_message;
      }
      continue;
    }
    if (ec) return ec;
  }
  return ec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (int request = 0; request < 16 && !rest.empty(); ++request) {
    rest.remove_prefix(dtserver::framing::leadingBlankLines(rest));
    const auto block = dtserver::framing::checkHeaderBlock(rest, kLimits.maxHeaderBytes);
    if (block.refusal) {
      check(block.refusal->status == 400 || block.refusal->status == 431);
      return 0;  // answered; the connection closes
    }
    if (!block.complete) {
      check(rest.size() < kLimits.maxHeaderBytes);
      return 0;  // the client has not finished its header: the deadline ends it
    }
    const std::string_view headerBlock = rest.substr(0, block.length);
    Parser parser;
    dtserver::framing::configure(parser, kLimits);
    // The head alone: the parser may not read past the block the transport checked.
    std::string_view head = headerBlock;
    auto ec = feed(parser, head, [&] { return parser.is_header_done(); });
    if (ec) {
      auto refusal = dtserver::framing::refusalOf(ec);
      check(!refusal || refusal->status >= 400);
      return 0;
    }
    check(head.empty());
    rest.remove_prefix(block.length);
    dtserver::framing::Head headSize;
    if (auto refusal = dtserver::framing::checkHead(parser, kLimits.maxHeaders, headSize)) {
      check(refusal->status == 400 || refusal->status == 415 || refusal->status == 431);
      return 0;
    }
    const auto& msg = parser.get();
    check(headSize.fields <= kLimits.maxHeaders && headSize.bytes <= kLimits.maxHeaderBytes + 4 * kLimits.maxHeaders);
    const auto fields = dtserver::framing::headFields(parser);  // taken before the body, as the transport does
    check(fields.size() == headSize.fields);
    check(msg.version() < 11 || msg.count(http::field::host) == 1);
    ec = feed(parser, rest, [&] { return parser.is_done(); });
    if (ec) {
      if (auto refusal = dtserver::framing::refusalOf(ec)) check(refusal->status >= 400 && refusal->status < 500);
      return 0;
    }
    if (auto refusal = dtserver::framing::checkTrailers(parser, headSize, kLimits)) {
      check(refusal->status == 431);
      return 0;
    }
    // Taken: every limit held.
    check(msg.body().size() <= kLimits.maxBodyBytes);
    // What is handed on is the head alone, and its content coding is none.
    for (const auto& [name, value] : fields) {
      if (!boost::beast::iequals(name, "Content-Encoding")) continue;
      std::string coding;
      for (char c : value) {
        if (c != ' ' && c != '\t') coding += static_cast<char>(c | 0x20);
      }
      check(coding == "identity");
    }
    if (!msg.keep_alive()) return 0;  // the connection closes after its answer
  }
  return 0;
}
