// The dates the player record keeps as text: when the shop reward was last granted and when the
// record was last saved. One text form, ISO 8601 in UTC with milliseconds, so that two copies saved
// within the same second still order correctly.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The earliest date a record can hold, as text; also what an unreadable date counts as.
inline constexpr std::string_view kMinimumDateText = "0001-01-01T00:00:00.000Z";

// A moment between 0001-01-01T00:00:00.000Z and 9999-12-31T23:59:59.999Z, to the millisecond.
class RecordDate {
 public:
  // The minimum date.
  constexpr RecordDate() = default;

  static constexpr RecordDate minimum() { return RecordDate(); }
  static constexpr RecordDate maximum() { return RecordDate(kMaximumMilliseconds); }

  // Accepts "YYYY-MM-DDTHH:MM:SS", optionally followed by a fraction of one or more digits
  // (truncated to the millisecond), then "Z", a "+HH:MM"/"-HH:MM" offset (converted to UTC) or
  // nothing (taken as UTC). Any other text, an impossible date or time, year 0000, or a moment
  // outside years 0001-9999 once in UTC gives nothing.
  static std::optional<RecordDate> tryParse(std::string_view text);
  // Like tryParse, but a text that does not parse counts as the minimum date.
  static RecordDate parse(std::string_view text);

  // From milliseconds since 1970-01-01T00:00:00Z, clamped to the representable range.
  static RecordDate fromUnixMilliseconds(std::int64_t milliseconds);
  std::int64_t unixMilliseconds() const;

  // Milliseconds since the minimum date.
  constexpr std::int64_t millisecondsSinceMinimum() const { return mMilliseconds; }

  // "YYYY-MM-DDTHH:MM:SS.mmmZ".
  std::string format() const;

  auto operator<=>(const RecordDate&) const = default;

 private:
  // 9999-12-31T23:59:59.999Z counted from 0001-01-01T00:00:00.000Z.
  static constexpr std::int64_t kMaximumMilliseconds = 315537897599999;

  constexpr explicit RecordDate(std::int64_t milliseconds) : mMilliseconds(milliseconds) {}

  std::int64_t mMilliseconds = 0;
};

}  // namespace game
