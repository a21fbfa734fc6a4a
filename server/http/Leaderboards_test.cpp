// Leaderboards and display names over HTTP.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/testing/BackendTest.h"

namespace dtserver::testing {
namespace {

using nlohmann::json;

class Leaderboards : public BackendTest {
 protected:
  // Takes the body as raw text so that tests can send malformed values. A request that gets no
  // response yields -1, which matches no expected status and fails the check without dereferencing
  // an empty result.
  int post(const Player& p, const std::string& category, const std::string& body) {
    auto res = http->Post(("/leaderboard/" + category).c_str(), p.headers(), body, "application/json");
    return res ? res->status : -1;
  }
  int post(const Player& p, const std::string& category, int64_t value) {
    return post(p, category, json{{"value", value}}.dump());
  }
};

// Three players cover the three ways an entry is named: b by the display name it set, with the
// surrounding spaces gone, a by "Player" and the first four characters of its user code, and c,
// which has neither, by plain "Player".
TEST_P(Leaderboards, KeepsTheBestValuePerPlayerAndRanksTheCaller) {
  Player a = newPlayer(*http), b = newPlayer(*http), c = newPlayer(*http);
  std::string codeA = newUserCode(*http, a), codeB = newUserCode(*http, b);
  ASSERT_EQ(post(a, "TotalDancePoint", 500), 200);
  ASSERT_EQ(post(a, "TotalDancePoint", 300), 200);  // lower: the 500 stays
  ASSERT_EQ(post(b, "TotalDancePoint", 900), 200);
  // Gives c's 500 a later time than a's, so the tie has a definite order: a second, c third.
  // Without the step both scores could carry the same time.
  backend.clock().advance(1);
  ASSERT_EQ(post(c, "TotalDancePoint", 500), 200);  // ties rank by who got there first
  ASSERT_EQ(http->Put("/profile", b.headers(), R"({"displayName":"  Dancing Queen "})", "application/json")->status,
            200);

  json page = getJson("/leaderboard/TotalDancePoint?window=all&limit=10", a);
  const json expectedEntries = json::parse(R"([{"rank":1,"displayName":"Dancing Queen","value":900},
      {"rank":2,"displayName":"Player )" + codeA.substr(0, 4) + R"(","value":500},
      {"rank":3,"displayName":"Player","value":500}])");
  EXPECT_EQ(page["entries"], expectedEntries);
  const json me = json{{"rank", 2}, {"value", 500}};
  EXPECT_EQ(page["me"], me);
  // The limit cuts the entries, not the caller's own rank: c stands third, outside the one-entry
  // page, and is still told so.
  EXPECT_EQ(getJson("/leaderboard/TotalDancePoint?limit=1", c)["me"]["rank"], 3);
  EXPECT_EQ(getJson("/leaderboard/TotalDancePoint?limit=1", c)["entries"].size(), 1u);
  // A board nobody has posted to answers normally, with no entries and a null "me".
  EXPECT_TRUE(getJson("/leaderboard/TotalBusinessDay", a)["me"].is_null());
  EXPECT_TRUE(getJson("/leaderboard/TotalBusinessDay", a)["entries"].empty());
  (void)codeB;
}

TEST_P(Leaderboards, TheDayWindowStartsAfreshEachUtcDay) {
  Player a = newPlayer(*http), b = newPlayer(*http);
  ASSERT_EQ(post(a, "DailyDancePoint", 800), 200);
  // 86400000 ms is exactly 24 hours, so the clock lands in the next UTC day whatever time the test
  // started at.
  backend.clock().advance(86400000);
  ASSERT_EQ(post(b, "DailyDancePoint", 100), 200);
  json day = getJson("/leaderboard/DailyDancePoint?window=day", a);
  ASSERT_EQ(day["entries"].size(), 1u);
  EXPECT_EQ(day["entries"][0]["value"], 100);
  // a's 800 belongs to the day before, so a has no rank in today's window, although the "all"
  // window below still puts it first.
  EXPECT_TRUE(day["me"].is_null());
  json all = getJson("/leaderboard/DailyDancePoint?window=all", a);
  EXPECT_EQ(all["entries"][0]["value"], 800);
  EXPECT_EQ(all["me"]["rank"], 1);
}

TEST_P(Leaderboards, RefusesBadPostsAndQueries) {
  Player a = newPlayer(*http);
  EXPECT_EQ(post(a, "TotalDancePoint", -1), 400);
  EXPECT_EQ(post(a, "TotalDancePoint", R"({"value":1.5})"), 400);
  EXPECT_EQ(post(a, "TotalDancePoint", R"({"value":"7"})"), 400);
  // 18446744073709551615 is 2^64-1, which fits an unsigned 64-bit integer but not a signed one, so
  // it must be refused rather than wrap to -1. The next line posts 2^63-1, the largest signed
  // value, which is accepted.
  EXPECT_EQ(post(a, "TotalDancePoint", R"({"value":18446744073709551615})"), 400);
  EXPECT_EQ(post(a, "TotalDancePoint", R"({"value":9223372036854775807})"), 200);
  // The value is valid here, so the refusal comes from the category name alone.
  EXPECT_EQ(post(a, "Weekly", 5), 400);
  for (const char* q : {"?window=week", "?limit=0", "?limit=101", "?limit=x"}) {
    auto res = http->Get((std::string("/leaderboard/TotalDancePoint") + q).c_str(), a.headers());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << q;
  }
  // Sent without the player's headers. The body is a valid score, so 401 can only come from the
  // missing credentials.
  auto anon = http->Post("/leaderboard/TotalDancePoint", R"({"value":1})", "application/json");
  ASSERT_TRUE(anon);
  EXPECT_EQ(anon->status, 401);
}

TEST_P(Leaderboards, DisplayNamesAreBoundedAndPrintable) {
  // The device gets a recognisable name so that the last check can tell it apart from the display
  // name.
  Player a = newPlayer(*http, "Jane's laptop");
  for (const char* bad : {R"({"displayName":""})", R"({"displayName":"   "})", R"({"displayName":"a\nb"})",
                          R"({"displayName":"\u0085x"})", R"({"displayName":3})", R"({"name":"x"})"}) {
    auto res = http->Put("/profile", a.headers(), bad, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << bad;
  }
  // 33 characters is one past the longest accepted name, which the Hangul case below sets at 32.
  auto tooLong = http->Put("/profile", a.headers(), json{{"displayName", std::string(33, 'x')}}.dump(), "application/json");
  ASSERT_TRUE(tooLong);
  EXPECT_EQ(tooLong->status, 400);
  // 32 Hangul syllables are 32 characters, though 96 bytes.
  std::string hangul;
  // Each step appends one syllable of three UTF-8 bytes, so a limit counted in bytes would refuse
  // this name.
  for (int i = 0; i < 32; ++i) hangul += "\xED\x95\x9C";
  auto ok = http->Put("/profile", a.headers(), json{{"displayName", hangul}}.dump(), "application/json");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(getJson("/profile", a)["displayName"], hangul);
  // The device name is never shown.
  ASSERT_EQ(post(a, "TotalBusinessDay", 3), 200);
  EXPECT_EQ(getJson("/leaderboard/TotalBusinessDay", a)["entries"][0]["displayName"], hangul);
}

TEST_P(Leaderboards, DisplayNamesLoseEverySurroundingSpaceAndRefuseDirectionControls) {
  Player a = newPlayer(*http);
  struct Case {
    const char* given;
    const char* stored;  // nullptr: refused
  };
  const Case cases[] = {
      {"\u00A0Jane\u00A0", "Jane"},
      {"\u3000\u2003Jane Doe\u202F\\t", "Jane Doe"},
      {"Jane\u00A0Doe", "Jane\u00A0Doe"},  // inside a name a space is part of it
      {"\u202EenaJ", nullptr},              // right-to-left override
      {"Jane\u202A", nullptr},              // embedding
      {"\u2067Jane\u2069", nullptr},        // isolate
      {"Jane\u2028Doe", nullptr},           // line separator
      {"Jane\u2029", nullptr},              // paragraph separator
      {"Ja\u009Bne", nullptr},              // C1 control
      {"\u00A0\u2000", nullptr},            // nothing but spaces
      {"Jane\u200E", nullptr},              // left-to-right mark
      {"\u200FJane", nullptr},              // right-to-left mark
      {"Ja\u061Cne", nullptr},              // Arabic letter mark
      // Names that show nothing.
      {"\u200B\u200B", nullptr},            // zero-width spaces
      {"\u3164", nullptr},                  // Hangul filler
      {"\u2800\u2800", nullptr},            // braille blank
      {"\U000E0041\U000E0042", nullptr},    // tag characters
      {"\u0301\u0308", nullptr},            // combining marks alone
      {"\uFEFF", nullptr},                  // zero-width no-break space
      // A visible character with marks or joiners is a name.
      {"e\u0301", "e\u0301"},
      {"\u200BJ", "\u200BJ"},
      {"\U0001F469\u200D\U0001F4BB", "\U0001F469\u200D\U0001F4BB"},
  };
  // The cases share one player, and each accepted name replaces the one before. The profile is
  // therefore read back straight after its own PUT, before the next case overwrites it.
  for (const Case& c : cases) {
    const std::string body = std::string(R"({"displayName":")") + c.given + "\"}";
    auto res = http->Put("/profile", a.headers(), body, "application/json");
    ASSERT_TRUE(res);
    if (!c.stored) {
      EXPECT_EQ(res->status, 400) << body;
      continue;
    }
    EXPECT_EQ(res->status, 200) << body << " " << res->body;
    // The expected name is parsed as JSON too, so both sides are compared as decoded strings.
    EXPECT_EQ(getJson("/profile", a)["displayName"], json::parse(std::string("\"") + c.stored + "\"")) << body;
  }
}

// The tests above are parameterised with TEST_P, so they run only for the parameters this line
// supplies.
DT_INSTANTIATE_BACKENDS(Leaderboards);

}  // namespace
}  // namespace dtserver::testing
