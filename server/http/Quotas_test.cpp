// One account cannot fill the disk or flood the writer: nodes, bytes, writes a minute and
// session claims are bounded per account, and the operator can raise them for one account.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/core/ServerLog.h"

#include "server/functions/Quotas.h"
#include "server/store/Store.h"
#include "server/testing/BackendTest.h"

namespace dtserver::testing {
namespace {

using nlohmann::json;

class AccountQuotas : public BackendTest {
 protected:
  void configure(ServerConfig& c) override {
    c.quotas.nodes = 4;
    c.quotas.bytes = 8000;
    c.quotas.writesPerMinute = 30;
    c.quotas.sessions = 1;
  }
  int put(const Player& p, const std::string& path, const std::string& body) {
    auto res = http->Put(("/db/" + path).c_str(), p.headers(), body, "application/json");
    return res ? res->status : -1;
  }
  std::string text(size_t bytes) { return json(std::string(bytes, 'x')).dump(); }
};

TEST_P(AccountQuotas, NodesBytesAndSessionClaimsAreBoundedPerAccount) {
  Player p = newPlayer(*http), other = newPlayer(*http);
  const std::string c1 = newUserCode(*http, p), c2 = newUserCode(*http, p);
  struct Step {
    std::string path, body;
    int status;
  };
  const Step steps[] = {
      {"Sessions/s1", json(c1).dump(), 200},
      {"Sessions/s2", json(c1).dump(), 403},        // one session claim
      {"Sessions/s1/platform", "\"Android\"", 200},  // the claimed one stays writable
      {"Dummy-Sessions/s1", json(c1).dump(), 200},   // the dummy tree has a claim of its own
      {"Users/" + c1, R"({"Android":"s1"})", 200},
      {"PlayData/" + c1, "{\"pad\":" + text(3000) + "}", 200},
      {"PlayData/" + c2, "1", 403},                      // a fifth node
      {"PlayData/" + c1, "{\"pad\":" + text(7990) + "}", 403},  // over 8000 bytes in all
      {"PlayData/" + c1 + "/more", text(5000), 403},     // an edit that grows the node past it
      {"PlayData/" + c1 + "/more", text(1000), 200},     // growing within the quota
      {"PlayData/" + c1, "1", 200},                      // shrinking is always allowed
      {"Users/" + c1, "null", 200},                  // removing frees nothing of the claim...
      {"PlayData/" + c2, "1", 403},                  // ...so the node count stays
  };
  for (const Step& s : steps) EXPECT_EQ(put(p, s.path, s.body), s.status) << s.path;
  // Another account has quotas of its own.
  EXPECT_EQ(put(other, "Sessions/s3", "\"x\""), 200);

  const std::string metrics = getText(*http, "/metrics");
  for (const char* line : {"dancetiles_quota_refusals_total{quota=\"sessions\"} 1",
                           "dancetiles_quota_refusals_total{quota=\"nodes\"} 2",
                           "dancetiles_quota_refusals_total{quota=\"bytes\"} 2"})
    EXPECT_NE(metrics.find(line), std::string::npos) << line << "\n" << metrics;

  // The operator raises one account's quotas.
  ASSERT_TRUE(backend.server().store()->write([&](Tx& tx) {
    QuotaOverrides o;
    o.sessions = 2;
    o.nodes = 10;
    return Quotas::setOverrides(tx, p.account, o);
  }).isOk());
  EXPECT_EQ(put(p, "Sessions/s2", json(c1).dump()), 200);
  EXPECT_EQ(put(p, "PlayData/" + c2, "1"), 200);
  EXPECT_EQ(put(other, "Sessions/s4", "\"x\""), 403);
}

TEST_P(AccountQuotas, WritesAMinuteAreLimitedThenAllowedAgain) {
  dt::LogCapture log;
  Player p = newPlayer(*http);
  const std::string code = newUserCode(*http, p);
  const std::string path = "/db/PlayData/" + code + "/n";
  int refusedAt = 0;
  std::string retryAfter;
  for (int i = 1; i <= 40 && !refusedAt; ++i) {
    auto res = http->Put(path.c_str(), p.headers(), std::to_string(i), "application/json");
    ASSERT_TRUE(res);
    if (res->status == 429) {
      refusedAt = i;
      retryAfter = res->get_header_value("Retry-After");
    } else {
      ASSERT_EQ(res->status, 200) << res->body;
    }
  }
  EXPECT_EQ(refusedAt, 31);
  EXPECT_FALSE(retryAfter.empty());
  // A script that keeps pushing stays refused, and fills the log with one line, not one a write.
  for (int i = 0; i < 5; ++i) {
    auto again = http->Put(path.c_str(), p.headers(), "1", "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 429);
  }
  const std::string expected = "quota reached: account=" + p.account + " quota=writes limit=30";
  EXPECT_EQ(log.count(dt::LogLevel::Info, expected), 1) << expected;
  // Reading is not writing.
  EXPECT_EQ(getJson(path, p), json(30));
  backend.clock().advance(60 * 1000);
  auto res = http->Put(path.c_str(), p.headers(), "99", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(getText(*http, "/metrics").find("dancetiles_quota_refusals_total{quota=\"writes\"} 6"), std::string::npos);
}

DT_INSTANTIATE_BACKENDS(AccountQuotas);

}  // namespace
}  // namespace dtserver::testing
