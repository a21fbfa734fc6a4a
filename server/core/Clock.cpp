/*
 * Converts between epoch milliseconds and ISO UTC text by its own calendar arithmetic, without
 * time zones or locale. formatIsoUtc splits an instant into a day number and the rest of the day;
 * parseIsoUtc goes the other way and converts the day back to prove that the date exists.
 */
#include "server/core/Clock.h"

#include <chrono>
#include <cstdio>

namespace dtserver {
namespace {

// Days from civil date, proleptic Gregorian (Howard Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls at the end and the month formula needs no
  // leap case. 1970-01-01 becomes year 1969, day 306, and the sum 584388 + 135080 - 719468 gives
  // 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil: 0 gives era 4, year 369 of the era and day 306, which is January
// 1, and the last line moves 1969 on to 1970.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Reads exactly `count` digits, with no sign or blank, and leaves `out` untouched on failure. The
// bounds check lets callers pass positions beyond the end.
bool digits(std::string_view s, size_t pos, size_t count, int& out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

constexpr int64_t kDayMs = 86400000;

}  // namespace

int64_t systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Rounds down, not towards zero: -1 is in day -1. This keeps the rest of the day in formatIsoUtc
// from going negative.
int64_t utcDay(int64_t ms) { return ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs); }

std::string formatIsoUtc(int64_t ms) {
  const int64_t day = utcDay(ms);
  int64_t rest = ms - day * kDayMs;
  int64_t y;
  unsigned m, d;
  civilFromDays(day, y, m, d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<long long>(y), m, d,
                static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
  return buf;
}

std::optional<ParsedDate> parseIsoUtc(std::string_view s) {
  int y, mo, d;
  // The size is tested before s[4] and s[7] are read; keep that order.
  if (!digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  const int64_t day = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  // Reject dates such as 02-31 that the day arithmetic would roll over.
  int64_t cy;
  unsigned cm, cd;
  civilFromDays(day, cy, cm, cd);
  // 2026-02-30 comes back as March 2 and is refused.
  if (cy != y || static_cast<int>(cm) != mo || static_cast<int>(cd) != d) return std::nullopt;
  ParsedDate out;
  out.ms = day * kDayMs;
  if (s.size() == 10) {
    out.dateOnly = true;
    return out;
  }
  int h, mi, sec = 0, milli = 0;
  if (s[10] != 'T' || !digits(s, 11, 2, h) || s.size() < 16 || s[13] != ':' || !digits(s, 14, 2, mi))
    return std::nullopt;
  // Seconds are optional, and a fraction is accepted just after seconds and with exactly three
  // digits.
  size_t pos = 16;
  if (pos < s.size() && s[pos] == ':') {
    if (!digits(s, pos + 1, 2, sec)) return std::nullopt;
    pos += 3;
    if (pos < s.size() && s[pos] == '.') {
      if (!digits(s, pos + 1, 3, milli)) return std::nullopt;
      pos += 4;
    }
  }
  // Exactly one character may be left, the Z; offsets and trailing text fail here.
  if (pos + 1 != s.size() || s[pos] != 'Z') return std::nullopt;
  if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
  out.ms += ((h * 60 + mi) * 60 + sec) * 1000LL + milli;
  return out;
}

}  // namespace dtserver
