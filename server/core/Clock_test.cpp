/*
 * Checks the clock's text forms, round trips, refusals and day numbers against fixed instants.
 */
#include "server/core/Clock.h"

#include <gtest/gtest.h>

namespace dtserver {
namespace {

TEST(Clock, FormatsUtcWithMillisecondsAndZ) {
  EXPECT_EQ(formatIsoUtc(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(formatIsoUtc(1798067806123), "2026-12-23T23:16:46.123Z");
  // A leap day in a century year, which exists because 2000 is divisible by 400.
  EXPECT_EQ(formatIsoUtc(951782400000), "2000-02-29T00:00:00.000Z");
}

TEST(Clock, ParsesWhatItFormatsAndDays) {
  // The last instant is one millisecond before 2000-02-29, so a rounding slip would change the
  // day.
  for (int64_t ms : {int64_t(0), int64_t(1798067806123), int64_t(951782399999)}) {
    auto p = parseIsoUtc(formatIsoUtc(ms));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->ms, ms);
    EXPECT_FALSE(p->dateOnly);
  }
  auto day = parseIsoUtc("2026-12-24");
  ASSERT_TRUE(day.has_value());
  EXPECT_TRUE(day->dateOnly);
  EXPECT_EQ(day->ms, 1798070400000);
  // 10:30 is 37,800 seconds after midnight; the seconds are left out.
  EXPECT_EQ(parseIsoUtc("2026-12-24T10:30Z")->ms, day->ms + 37800000);
}

TEST(Clock, RejectsMalformedDates) {
  for (const char* bad : {"", "2026-13-01", "2026-02-30", "2026-12-24T25:00:00Z", "2026-12-24T10:00:00",
                          "2026-12-24T10:00:00+01:00", "24.12.2026", "2026-12-24x"})
    EXPECT_FALSE(parseIsoUtc(bad).has_value()) << bad;
}

TEST(Clock, UtcDayOfAnInstant) {
  EXPECT_EQ(utcDay(0), 0);
  EXPECT_EQ(utcDay(86399999), 0);
  EXPECT_EQ(utcDay(86400000), 1);
  // Plain division would give 0 here.
  EXPECT_EQ(utcDay(-1), -1);
}

}  // namespace
}  // namespace dtserver
