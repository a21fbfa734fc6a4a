/*
 * Pins down which texts RecordDate accepts and what they become in UTC, then its ordering and its
 * conversion from and to Unix time. Accepted forms are compared through format(), so those cases
 * exercise parsing and formatting together.
 */
#include "game/base/RecordDate.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(RecordDate, ParsesAcceptedFormsToUtc) {
  struct Case {
    const char* text;
    const char* utc;
  };
  // The offset cases cross day and year borders: 23:00 at -23:59 is 22:59 on the next day, here in
  // 2027. The last four touch the ends of the range, where +05:00 brings 05:00 on the first day
  // back to exactly the minimum.
  const Case cases[] = {
      {"2026-12-22T23:16:45.123Z", "2026-12-22T23:16:45.123Z"},
      {"2026-12-22T23:16:45Z", "2026-12-22T23:16:45.000Z"},
      {"2026-12-22T23:16:45", "2026-12-22T23:16:45.000Z"},
      {"2026-12-22T23:16:45.1Z", "2026-12-22T23:16:45.100Z"},
      {"2026-12-22T23:16:45.98765432101234567890", "2026-12-22T23:16:45.987Z"},
      {"2026-12-22T23:16:45.999+09:00", "2026-12-22T14:16:45.999Z"},
      {"2026-12-22T23:16:45-01:30", "2026-12-23T00:46:45.000Z"},
      {"2026-12-31T23:00:00-23:59", "2027-01-01T22:59:00.000Z"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00.000Z"},
      {"2000-02-29T12:00:00-00:00", "2000-02-29T12:00:00.000Z"},
      {"0001-01-01T00:00:00.000Z", "0001-01-01T00:00:00.000Z"},
      {"0001-01-01T05:00:00+05:00", "0001-01-01T00:00:00.000Z"},
      {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
      {"9999-12-31T20:00:00-03:59", "9999-12-31T23:59:00.000Z"},
  };
  for (const Case& c : cases) {
    const auto date = RecordDate::tryParse(c.text);
    ASSERT_TRUE(date.has_value()) << c.text;
    EXPECT_EQ(date->format(), c.utc) << c.text;
  }
}

TEST(RecordDate, RefusesEverythingElse) {
  // Each text breaks one rule, such as letter case, surrounding spaces, field width or calendar.
  // 1900 has no 29 February because a century year is a leap year only when divisible by 400. The
  // two cases near the end are valid local times that leave the range once converted to UTC.
  const char* const texts[] = {
      "",
      "2026-12-22",
      "2026-12-22 23:16:45Z",
      "2026-12-22t23:16:45Z",
      "2026-12-22T23:16:45z",
      "2026-12-22T23:16:45.Z",
      "2026-12-22T23:16:45.123ZZ",
      " 2026-12-22T23:16:45Z",
      "2026-12-22T23:16:45Z ",
      "2026-12-22T23:16:45+0900",
      "2026-12-22T23:16:45+09",
      "2026-12-22T23:16:45+24:00",
      "2026-12-22T23:16:45+09:60",
      "2026-12-22T23:16Z",
      "26-12-22T23:16:45Z",
      "+2026-12-22T23:16:45Z",
      "0000-06-01T00:00:00Z",
      "2026-13-01T00:00:00Z",
      "2026-00-01T00:00:00Z",
      "2026-04-31T00:00:00Z",
      "2023-02-29T00:00:00Z",
      "1900-02-29T00:00:00Z",
      "2026-12-22T24:00:00Z",
      "2026-12-22T23:60:00Z",
      "2026-12-22T23:59:60Z",
      "0001-01-01T00:00:00+00:01",
      "9999-12-31T23:59:59-00:01",
      "12/22/2026 23:16:45",
  };
  for (const char* text : texts) {
    EXPECT_FALSE(RecordDate::tryParse(text).has_value()) << text;
    EXPECT_EQ(RecordDate::parse(text), RecordDate::minimum()) << text;
  }
}

TEST(RecordDate, ComparesToTheMillisecond) {
  const RecordDate a = RecordDate::parse("2026-12-22T23:16:45.123Z");
  const RecordDate b = RecordDate::parse("2026-12-22T23:16:45.124Z");
  // The fourth decimal is dropped rather than rounded, and the offset moves 00:16 on the 23rd back
  // to 23:16 on the 22nd, so this equals a.
  const RecordDate sameAsA = RecordDate::parse("2026-12-23T00:16:45.1239+01:00");
  EXPECT_LT(a, b);
  EXPECT_EQ(a, sameAsA);
  EXPECT_LT(RecordDate::minimum(), a);
  EXPECT_EQ(b.millisecondsSinceMinimum() - a.millisecondsSinceMinimum(), 1);
}

TEST(RecordDate, UnixTimeRoundTripsAndClamps) {
  EXPECT_EQ(RecordDate::fromUnixMilliseconds(0).format(), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(RecordDate::fromUnixMilliseconds(1798067805123).format(), "2026-12-23T23:16:45.123Z");
  EXPECT_EQ(RecordDate::fromUnixMilliseconds(1798067805123).unixMilliseconds(), 1798067805123);
  // One millisecond before the minimum, and on the next line one after the maximum: the nearest
  // values that need clamping.
  EXPECT_EQ(RecordDate::fromUnixMilliseconds(-62135596800001), RecordDate::minimum());
  EXPECT_EQ(RecordDate::fromUnixMilliseconds(253402300800000), RecordDate::maximum());
  EXPECT_EQ(RecordDate::minimum().format(), kMinimumDateText);
}

}  // namespace
}  // namespace game
