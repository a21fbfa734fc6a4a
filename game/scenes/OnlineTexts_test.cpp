/*
 * Checks, table by table, how three static parsers turn text into values: a version string, a
 * latest-version answer with its force flag, and a date. Each row pairs an input with the expected
 * result, and the input is printed on a mismatch. The date test also changes the process-wide TZ
 * variable, so it has to put it back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "game/services/GlobalTimeServerManager.h"
#include "game/scenes/SplashScene.h"

namespace game {
namespace {

TEST(VersionTextTest, ReadsTheBuildNumberAndRefusesWhatDoesNotMatch) {
  const struct {
    const char* text;
    bool parses;
    // A build number that does not fit an int fails the whole parse: 99999999999 leaves -1 here.
    int build;
    const char* kind;
  } cases[] = {
      {"1.0.0-release.4+20", true, 20, "release"},
      {"v2.11.3-beta.7+1234 (store)", true, 1234, "beta"},
      {"0.0.1-alpha.0+0", true, 0, "alpha"},
      {"1.0.0-rc.1+5/-/", true, 5, "rc"},
      {"1.0.0-release+20", false, -1, ""},
      {"1.0-release.4+20", false, -1, ""},
      {"1.0.0-gamma.4+20", false, -1, ""},
      {"1.0.0-release.4+99999999999", false, -1, ""},
      {"", false, -1, ""},
  };
  for (const auto& c : cases) {
    // Fresh -1 values for each row, so a refused text must still show -1 and an empty kind
    // afterwards.
    int a = -1, b = -1, m = -1, d = -1, build = -1;
    std::string kind;
    EXPECT_EQ(SplashScene::parseVersionString(c.text, a, b, m, kind, d, build), c.parses) << c.text;
    EXPECT_EQ(build, c.build) << c.text << ": outputs stay unchanged on failure";
    EXPECT_EQ(kind, c.kind) << c.text;
  }
}

TEST(VersionTextTest, LatestVersionAnswers) {
  const struct {
    const char* body;
    bool readable;
    // An unreadable version before a valid flag still gives an answer, with build 0; only a bad
    // separator or flag gives none.
    int build;
    bool force;
  } cases[] = {
      {"1.0.0-release.4+21 /-/ false", true, 21, false},
      {"1.0.0-release.4+21 /-/ true", true, 21, true},
      {"1.0.0-release.4+20/-/false", true, 20, false},
      {"1.0.0-release.4+22 \t/-/\n TRUE \n", true, 22, true},
      {"not a version /-/ false", true, 0, false},
      {"1.0.0-release.4+21 /-/ yes", false, 0, false},
      {"1.0.0-release.4+21 /-/", false, 0, false},
      {"1.0.0-release.4+21 false", false, 0, false},
      {"", false, 0, false},
  };
  for (const auto& c : cases) {
    auto latest = SplashScene::parseLatestVersion(c.body);
    ASSERT_EQ(latest.has_value(), c.readable) << c.body;
    if (!latest) continue;
    EXPECT_EQ(latest->buildNumber, c.build) << c.body;
    EXPECT_EQ(latest->force, c.force) << c.body;
  }
}

TEST(DateAnswerTest, ZonesAreHonouredAndATextWithoutOneIsLocalTime) {
  // 2026-12-24T10:00:00Z
  const std::int64_t instant = 1798106400000;
  const struct {
    const char* text;
    // Epoch milliseconds, or nullopt for a refused text. The offset is subtracted: 05:30 at -04:30
    // is 10:00 UTC. A fraction is scaled, so .5 adds 500.
    std::optional<std::int64_t> millis;
  } cases[] = {
      {"2026-12-24T10:00:00Z", instant},
      {"2026-12-24T10:00:00.123Z", instant + 123},
      {"2026-12-24T19:00:00+09:00", instant},
      {"2026-12-24T19:00:00+0900", instant},
      {"2026-12-24T05:30:00-04:30", instant},
      {"2026-12-24 10:00Z", instant},
      {"  2026-12-24T10:00:00.5Z\n", instant + 500},
      {"2026-02-29T10:00:00Z", std::nullopt},
      {"2026-13-01T10:00:00Z", std::nullopt},
      {"2026-12-24T10:00:00+25:00", std::nullopt},
      {"2026-12-24T10:00:00 Z", std::nullopt},
      {"Thu, 24 Dec 2026 10:00:00 GMT", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GlobalTimeServerManager::parseDate(c.text), c.millis) << c.text;

  // Without a zone the text is the device's local time: under TZ=Asia/Seoul (UTC+9, no summer
  // time) 19:00 is 10:00 UTC.
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  setenv("TZ", "Asia/Seoul", 1);
  tzset();
  // EXPECT rather than ASSERT, so a mismatch still reaches the restore below.
  EXPECT_EQ(GlobalTimeServerManager::parseDate("2026-12-24T19:00:00"), instant);
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace game
