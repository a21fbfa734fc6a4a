/*
 * Checks how request paths and update keys are split and refused. A table of encoded paths runs
 * through one parameterized test, and separate tests cover the size limits and the update keys,
 * which take another entry point.
 */
#include "server/tree/TreePath.h"

#include <gtest/gtest.h>

namespace dtserver {
namespace {

struct PathCase {
  const char* encoded;
  bool ok;
  TreePath keys;
};

// GoogleTest picks this overload by argument type to show a case in its output; without it the
// struct would appear as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.encoded << '"'; }

class TreePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(TreePathTest, SplitsDecodesAndChecksKeys) {
  const PathCase& c = GetParam();
  auto r = parseTreePath(c.encoded);
  ASSERT_EQ(r.isOk(), c.ok) << c.encoded << ": " << r.status().message();
  if (c.ok) {
    EXPECT_EQ(*r, c.keys);
  } else {
    EXPECT_EQ(r.status().code(), Code::BadRequest);
  }
}

// For refused cases the key list is not compared. %ED%95%9C is one valid three-byte character,
// while %FF can start no sequence and %C0%AF is a two-byte spelling of the slash, caught as
// overlong.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreePathTest,
    ::testing::Values(PathCase{"/PlayData/ABC", true, {"PlayData", "ABC"}},
                      PathCase{"/Dummy-Sessions/Dev_Phone_1/", true, {"Dummy-Sessions", "Dev_Phone_1"}},
                      PathCase{"//Users//K2//Android", true, {"Users", "K2", "Android"}},
                      PathCase{"/Users/a%20b", true, {"Users", "a b"}},
                      PathCase{"/Users/%ED%95%9C", true, {"Users", "\xED\x95\x9C"}},
                      PathCase{"", true, {}},
                      // An encoded '/' is a character of the key, and a forbidden one.
                      PathCase{"/Users/a%2Fb", false, {}}, PathCase{"/Users/a.b", false, {}},
                      PathCase{"/Users/a%23b", false, {}}, PathCase{"/Users/a$b", false, {}},
                      PathCase{"/Users/%5Bx%5D", false, {}}, PathCase{"/Users/a%0Ab", false, {}},
                      PathCase{"/Users/a%00b", false, {}}, PathCase{"/Users/%FF", false, {}},
                      PathCase{"/Users/%C0%AF", false, {}}, PathCase{"/Users/%2", false, {}},
                      PathCase{"/Users/%zz", false, {}}));

TEST(TreePath, RefusesOverDeepAndOverLongPaths) {
  std::string deep;
  // The <= makes 33 keys, one past the limit; the loop below stops at exactly 32.
  for (size_t i = 0; i <= kMaxPathDepth; ++i) deep += "/k";
  EXPECT_EQ(parseTreePath(deep).status().code(), Code::BadRequest);
  std::string atLimit;
  for (size_t i = 0; i < kMaxPathDepth; ++i) atLimit += "/k";
  EXPECT_TRUE(parseTreePath(atLimit).isOk());
  EXPECT_FALSE(parseTreePath("/Users/" + std::string(kMaxKeyBytes + 1, 'x')).isOk());
  EXPECT_TRUE(parseTreePath("/Users/" + std::string(kMaxKeyBytes, 'x')).isOk());
}

TEST(TreePath, RelativeKeysOfAnUpdateSplitAtSlashes) {
  auto r = parseRelativeKey("a/b");
  ASSERT_TRUE(r.isOk());
  EXPECT_EQ(*r, (TreePath{"a", "b"}));
  // Unlike a request path, where empty text is valid and gives no keys, an update key must name
  // something.
  EXPECT_FALSE(parseRelativeKey("").isOk());
  EXPECT_FALSE(parseRelativeKey("a.b").isOk());
}

}  // namespace
}  // namespace dtserver
