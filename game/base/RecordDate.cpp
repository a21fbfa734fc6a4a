/*
 * Converts between ISO 8601 text and a count of milliseconds since 0001-01-01 UTC. Parsing walks
 * the text with a Cursor, checks the field ranges, turns the date into a day number and then
 * removes the offset; formatting runs the same steps backwards. The two calendar functions count
 * days from 1970, and kFirstDay shifts between that origin and the minimum date.
 */
#include "game/base/RecordDate.h"


namespace game {
namespace {

constexpr std::int64_t kMillisecondsPerDay = 86400000;
// 1970-01-01T00:00:00Z counted from the minimum date.
constexpr std::int64_t kUnixEpoch = 62135596800000;

// Days from 1970-01-01 in the proleptic Gregorian calendar (every year before 1582 included), so
// the same text means the same moment on every device.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end of the year; January and
  // February therefore belong to the year before.
  y -= m <= 2 ? 1 : 0;
  // Division truncates towards zero, so negative years are shifted by 399 first to round down,
  // which keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // The days before each month, counted from March: April gives (153 * 1 + 2) / 5 = 31, January
  // (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 2000-03-01 era is 5 and doe 0, giving 730485 - 719468 = 11017.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The inverse of daysFromCivil, using the same eras and March-based years.
constexpr Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
  // count as the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

constexpr std::int64_t kFirstDay = daysFromCivil(1, 1, 1);
// Ties the written epoch constant to the calendar code: 719162 days of 86400000 ms.
static_assert(-kFirstDay * kMillisecondsPerDay == kUnixEpoch);

constexpr bool isLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, since it indexes the table; tryParse checks the month before calling.
constexpr unsigned daysInMonth(std::int64_t y, unsigned m) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Reads the text left to right; every read fails without moving once the text runs out.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : mText(text) {}

  bool atEnd() const { return mPos == mText.size(); }
  bool isDigitHere() const { return !atEnd() && mText[mPos] >= '0' && mText[mPos] <= '9'; }

  bool literal(char c) {
    if (atEnd() || mText[mPos] != c) return false;
    ++mPos;
    return true;
  }

  // Exactly `count` decimal digits.
  bool digits(int count, int& out) {
    // A failure part-way leaves the cursor after the digits already read and out unchanged, so the
    // caller has to give up on the text.
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (!isDigitHere()) return false;
      value = value * 10 + (mText[mPos++] - '0');
    }
    out = value;
    return true;
  }

  // One or more digits, of which the first three give the milliseconds.
  bool fraction(int& milliseconds) {
    if (!isDigitHere()) return false;
    int value = 0;
    int taken = 0;
    // Digits after the third are consumed but ignored, so a long fraction can neither overflow nor
    // round up.
    while (isDigitHere()) {
      if (taken < 3) {
        value = value * 10 + (mText[mPos] - '0');
        ++taken;
      }
      ++mPos;
    }
    // Pads short fractions: ".1" is read as 1 and becomes 100 ms.
    for (; taken < 3; ++taken) value *= 10;
    milliseconds = value;
    return true;
  }

  char peek() const { return atEnd() ? '\0' : mText[mPos]; }

 private:
  std::string_view mText;
  std::size_t mPos = 0;
};

}  // namespace

std::optional<RecordDate> RecordDate::tryParse(std::string_view text) {
  Cursor in(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  // The && chain stops at the first mismatch, so the reads run strictly in text order.
  if (!(in.digits(4, year) && in.literal('-') && in.digits(2, month) && in.literal('-') &&
        in.digits(2, day) && in.literal('T') && in.digits(2, hour) && in.literal(':') &&
        in.digits(2, minute) && in.literal(':') && in.digits(2, second))) {
    return std::nullopt;
  }
  if (in.literal('.') && !in.fraction(millisecond)) return std::nullopt;

  std::int64_t offsetMinutes = 0;
  const char designator = in.peek();
  if (designator == 'Z') {
    in.literal('Z');
  } else if (designator == '+' || designator == '-') {
    in.literal(designator);
    int offsetHour = 0, offsetMinute = 0;
    if (!(in.digits(2, offsetHour) && in.literal(':') && in.digits(2, offsetMinute))) return std::nullopt;
    if (offsetHour > 23 || offsetMinute > 59) return std::nullopt;
    offsetMinutes = (designator == '+' ? 1 : -1) * (offsetHour * 60 + offsetMinute);
  }
  // Refuses anything left over, including an unknown designator, which the branches above do not
  // consume.
  if (!in.atEnd()) return std::nullopt;

  if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month))) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

  const std::int64_t days =
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kFirstDay;
  // A local time with a positive offset is that much ahead of UTC.
  const std::int64_t local =
      days * kMillisecondsPerDay + ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  const std::int64_t utc = local - offsetMinutes * 60000;
  // Checked after the offset is applied, because the offset can push a valid local time out of
  // range: 0001-01-01T00:00:00+00:01 gives -60000.
  if (utc < 0 || utc > kMaximumMilliseconds) return std::nullopt;
  return RecordDate(utc);
}

RecordDate RecordDate::parse(std::string_view text) { return tryParse(text).value_or(minimum()); }

RecordDate RecordDate::fromUnixMilliseconds(std::int64_t milliseconds) {
  // Both limits are compared before the epoch is added, so extreme inputs cannot overflow the sum.
  if (milliseconds < -kUnixEpoch) return minimum();
  if (milliseconds > kMaximumMilliseconds - kUnixEpoch) return maximum();
  return RecordDate(milliseconds + kUnixEpoch);
}

std::int64_t RecordDate::unixMilliseconds() const { return mMilliseconds - kUnixEpoch; }

std::string RecordDate::format() const {
  // The count is never negative, so plain division and remainder split it into whole days and the
  // time of day.
  const std::int64_t days = mMilliseconds / kMillisecondsPerDay;
  std::int64_t rest = mMilliseconds % kMillisecondsPerDay;
  const Civil date = civilFromDays(days + kFirstDay);
  const auto millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  const auto second = static_cast<int>(rest % 60);
  rest /= 60;
  const auto minute = static_cast<int>(rest % 60);
  const auto hour = static_cast<int>(rest / 60);
  std::string text;
  text.reserve(24);
  const auto append = [&text](std::int64_t value, int width, char after) {
    // Filled from the last digit backwards with leading zeros; width must not exceed 4, the size
    // of the buffer.
    char digits[4];
    for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
    text.append(digits, static_cast<std::size_t>(width));
    text += after;
  };
  append(date.year, 4, '-');
  append(date.month, 2, '-');
  append(date.day, 2, 'T');
  append(hour, 2, ':');
  append(minute, 2, ':');
  append(second, 2, '.');
  append(millisecond, 3, 'Z');
  return text;
}

}  // namespace game
