/*
 * Pins which texts count as a readable version and the exact answer text, through two static
 * functions that need no store.
 */
#include "server/functions/VersionService.h"

#include <gtest/gtest.h>

namespace dtserver {
namespace {

TEST(VersionService, AcceptsOnlyWhatTheClientReads) {
  for (const char* good : {"1.0.0-release.4+20", "2.10.3-alpha.0+0", "0.0.1-rc.12+999999999", "1.0.0-beta.1+21"})
    EXPECT_TRUE(VersionService::isClientReadable(good)) << good;
  // Among these, ten digits exceed the limit of nine, "01" and "020" have a leading zero, and a
  // trailing space is left over after the last number.
  for (const char* bad : {"", "1.0.0", "1.0.0-release.4", "1.0.0-gamma.4+20", "v1.0.0-release.4+20",
                          "1.0.0-release.4+20 ", "1.0.0-release.4+20/-/true", "1.0.0-release.4+9999999999",
                          "1.0.0-Release.4+20", "01.0.0-release.4+20", "1.00.0-release.4+20", "1.0.0-release.04+20",
                          "1.0.0-release.4+020"})
    EXPECT_FALSE(VersionService::isClientReadable(bad)) << bad;
}

TEST(VersionService, AnswerHasTheSeparatorAndTheForceWord) {
  EXPECT_EQ(VersionService::answerText({"1.0.0-release.4+21", true}), "1.0.0-release.4+21 /-/ true");
  EXPECT_EQ(VersionService::answerText({kGameVersion, false}), "1.0.0-release.4+20 /-/ false");
}

}  // namespace
}  // namespace dtserver
