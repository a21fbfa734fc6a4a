// What the server's functions read from a request target and its headers.
#include "server/http/HttpMessage.h"

#include <gtest/gtest.h>

namespace dtserver {
namespace {

// Each row holds a target, the path expected still encoded and the parameters expected decoded.
// The query lists are compared whole, so order and duplicates count as well.
TEST(HttpMessage, TargetsSplitIntoAnEncodedPathAndDecodedParameters) {
  struct Case {
    const char* target;
    const char* path;
    HttpFields query;
  };
  const Case cases[] = {
      {"/date", "/date", {}},
      {"/db/a%2Fb/c", "/db/a%2Fb/c", {}},
      {"/issueCoupon?couponCode=A+B&userCode=X", "/issueCoupon", {{"couponCode", "A+B"}, {"userCode", "X"}}},
      {"/x?c=%41%20%2b%2B", "/x", {{"c", "A ++"}}},
      // Broken escapes stay as sent rather than swallowing the characters after them.
      {"/x?c=50%&d=%G1&e=%4", "/x", {{"c", "50%"}, {"d", "%G1"}, {"e", "%4"}}},
      {"/x?a&&b=&=v", "/x", {{"a", ""}, {"b", ""}, {"", "v"}}},
      {"/x?a=1&a=2#frag", "/x", {{"a", "1"}, {"a", "2"}}},
      {"/x?k%3D=v%26w", "/x", {{"k=", "v&w"}}},
  };
  for (const Case& c : cases) {
    HttpRequest req;
    req.target = c.target;
    req.parseTarget();
    EXPECT_EQ(req.path, c.path) << c.target;
    EXPECT_EQ(req.query, c.query) << c.target;
  }
  HttpRequest req;
  req.target = "/x?a=1&a=2";
  req.parseTarget();
  // With a repeated parameter the first value is returned, and unlike header names, "A" does not
  // find "a".
  EXPECT_EQ(req.param("a"), "1");
  EXPECT_TRUE(req.hasParam("a"));
  EXPECT_FALSE(req.hasParam("A"));
  EXPECT_EQ(req.param("b"), "");
}

TEST(HttpMessage, HeaderNamesCompareWithoutCase) {
  HttpRequest req;
  // The same name appears twice in different case, so this checks both the loose comparison and
  // that the first field wins.
  req.headers = {{"authorization", "Bearer a:b"}, {"X-Forwarded-For", "1.2.3.4"}, {"AUTHORIZATION", "second"}};
  EXPECT_EQ(req.headerValue("Authorization"), "Bearer a:b");
  EXPECT_EQ(req.headerValue("x-forwarded-for"), "1.2.3.4");
  // A name one letter short must not match as a prefix.
  EXPECT_FALSE(req.header("Authorizatio").has_value());

  HttpResponse res;
  res.setHeader("Retry-After", "60");
  res.setHeader("retry-after", "1");
  // The second call replaced the value in place; a second entry would send the header twice.
  ASSERT_EQ(res.headers.size(), 1u);
  EXPECT_EQ(res.header("RETRY-AFTER"), "1");
}

}  // namespace
}  // namespace dtserver
