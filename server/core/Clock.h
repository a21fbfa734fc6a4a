// Time for the backend: milliseconds since the Unix epoch, UTC, and the text forms the server
// reads and writes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dtserver {

using NowFn = std::function<int64_t()>;

int64_t systemNowMs();

// "2026-12-22T23:16:46.123Z"
std::string formatIsoUtc(int64_t ms);

// The UTC day number (days since 1970-01-01) of an instant.
int64_t utcDay(int64_t ms);

// Reads "YYYY-MM-DD" (midnight UTC) or "YYYY-MM-DDTHH:MM[:SS[.mmm]]Z". `dateOnly` tells the
// caller which form it was, so an expiry given as a day can last the whole day.
struct ParsedDate {
  int64_t ms = 0;
  bool dateOnly = false;
};
std::optional<ParsedDate> parseIsoUtc(std::string_view text);

}  // namespace dtserver
