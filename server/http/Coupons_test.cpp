// Coupon redemption over HTTP, as the client's two-step exchange sees it.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/functions/CouponService.h"
#include "server/store/Store.h"
#include "server/testing/BackendTest.h"

namespace dtserver::testing {
namespace {

using nlohmann::json;

// Fixture for the two-step exchange. Campaigns are set up straight through service() on the
// server's store, while players act over HTTP through call() and its wrappers, so what a test
// asserts has passed through routing, authentication and JSON. Derived fixtures change the limits
// by overriding configure().
class Coupons : public BackendTest {
 protected:
  // High enough that repeated issues do not end in 429: EveryRefusalCode alone sends seven for one
  // player before it moves the clock.
  void configure(ServerConfig& c) override { c.limits.couponAttemptsPerMinute = 1000; }

  // A fresh service on the server's own store and the backend's movable clock. The last argument
  // is the reservation lifetime in milliseconds, ten minutes.
  CouponService service() { return CouponService(*backend.server().store(), [this] { return backend.clock().now(); }, 600000); }

  void create(const std::string& code, CampaignTerms terms) { ASSERT_TRUE(service().createShared(code, terms).isOk()); }

  // A maxUses of 0 sets no cap: SHARED below is confirmed by two players under it. Start and
  // expiry keep the defaults of CampaignTerms. The rewards stand in the order Celeb, Change,
  // Refresh, Ban, so the default grants 100 and 2 with two zeros between.
  static CampaignTerms terms(int64_t maxUses, Rewards rewards = {100, 0, 0, 2}) {
    CampaignTerms s;
    s.rewards = rewards;
    s.maxUses = maxUses;
    return s;
  }

  // The client is a parameter because the racing tests bring one for each thread. A missing answer
  // is recorded as a failure and returned as JSON null; an unexpected status is recorded too, but
  // the body is still returned.
  json call(httplib::Client& c, const char* fn, const std::string& coupon, const std::string& user, const Player& p,
            int expectStatus = 200) {
    httplib::Params params{{"couponCode", coupon}, {"userCode", user}};
    auto res = c.Get(fn, params, p.headers());
    if (!res) {
      ADD_FAILURE() << "no answer from " << fn;
      return nullptr;
    }
    EXPECT_EQ(res->status, expectStatus) << fn << " " << res->body;
    return json::parse(res->body, nullptr, false);
  }
  std::string issue(const std::string& coupon, const std::string& user, const Player& p) {
    return call(*http, "/issueCoupon", coupon, user, p).value("code", "");
  }
  json confirm(const std::string& coupon, const std::string& user, const Player& p) {
    return call(*http, "/confirmCoupon", coupon, user, p);
  }

  // A player with the user code that stands for that player in coupon requests. The server answers
  // 403 when the two do not belong together.
  struct Someone {
    Player player;
    std::string code;
  };
  Someone someone() {
    Someone s{newPlayer(*http), ""};
    s.code = newUserCode(*http, s.player);
    return s;
  }
};

TEST_P(Coupons, ValidThenConfirmedWithRewardsThenUsed) {
  create("WELCOME", terms(0));
  Someone a = someone();
  EXPECT_EQ(issue("WELCOME", a.code, a.player), "COUPON_VALID");
  json done = confirm("WELCOME", a.code, a.player);
  const json expected = json::parse(R"({"code":"COUPON_CONFIRMED","rewards":{"Celeb":100,"Change":0,"Refresh":0,"Ban":2}})");
  EXPECT_EQ(done, expected);
  EXPECT_EQ(issue("WELCOME", a.code, a.player), "COUPON_ALREADY_ISSUED");
  // Compared as a whole object, so a second confirm must carry no rewards key.
  const json used = json{{"code", "COUPON_ALREADY_CONFIRMED"}};
  EXPECT_EQ(confirm("WELCOME", a.code, a.player), used);
}

TEST_P(Coupons, EveryRefusalCode) {
  CampaignTerms later = terms(0);
  later.startsMs = backend.clock().now() + 3600000;
  create("LATER", later);
  CampaignTerms over = terms(0);
  // Expiry is exclusive: a campaign whose expiresMs equals the current time is already over.
  over.expiresMs = backend.clock().now();
  create("OVER", over);
  create("ONE", terms(1));
  create("OFF", terms(0));
  ASSERT_TRUE(service().disable("OFF").isOk());
  Someone a = someone(), b = someone();

  EXPECT_EQ(issue("NOPE", a.code, a.player), "COUPON_WRONG_CODE");
  EXPECT_EQ(confirm("NOPE", a.code, a.player).value("code", ""), "COUPON_WRONG_CODE");
  EXPECT_EQ(issue("OFF", a.code, a.player), "COUPON_WRONG_CODE");
  // The parameter is present though empty, so this is a wrong code and not the 400 given for a
  // missing parameter.
  EXPECT_EQ(issue("", a.code, a.player), "COUPON_WRONG_CODE");
  EXPECT_EQ(issue(std::string(500, 'X'), a.code, a.player), "COUPON_WRONG_CODE");
  EXPECT_EQ(issue("LATER", a.code, a.player), "COUPON_OVERDUE_CODE");
  EXPECT_EQ(issue("OVER", a.code, a.player), "COUPON_OVERDUE_CODE");
  EXPECT_EQ(confirm("ONE", a.code, a.player).value("code", ""), "COUPON_NOT_ISSUED");
  EXPECT_EQ(issue("ONE", a.code, a.player), "COUPON_VALID");
  // A's reservation alone, still unconfirmed, takes the single slot.
  EXPECT_EQ(issue("ONE", b.code, b.player), "COUPON_ALL_ISSUED");
  EXPECT_EQ(confirm("ONE", b.code, b.player).value("code", ""), "COUPON_NOT_ISSUED");
  EXPECT_EQ(confirm("ONE", a.code, a.player).value("code", ""), "COUPON_CONFIRMED");
  EXPECT_EQ(issue("ONE", b.code, b.player), "COUPON_ALL_ISSUED");

  // The start arrives: the code works from that instant on.
  backend.clock().advance(3600000);
  EXPECT_EQ(issue("LATER", a.code, a.player), "COUPON_VALID");
}

// A confirm whose answer was lost leaves an unconfirmed reservation; the player's retry must not
// be told "already issued" for a reward never received.
TEST_P(Coupons, RetryAfterALostConfirmAnswerStillRedeems) {
  // With a single slot, the second issue succeeds only if the server recognises the player's own
  // reservation instead of counting it against the cap.
  create("RETRY", terms(1));
  Someone a = someone();
  EXPECT_EQ(issue("RETRY", a.code, a.player), "COUPON_VALID");
  // (the confirm request timed out before reaching the server)
  EXPECT_EQ(issue("RETRY", a.code, a.player), "COUPON_VALID");
  EXPECT_EQ(confirm("RETRY", a.code, a.player).value("code", ""), "COUPON_CONFIRMED");
}

TEST_P(Coupons, UnconfirmedReservationsExpireAndFreeTheirSlot) {
  create("LAST", terms(1));
  Someone a = someone(), b = someone();
  EXPECT_EQ(issue("LAST", a.code, a.player), "COUPON_VALID");
  EXPECT_EQ(issue("LAST", b.code, b.player), "COUPON_ALL_ISSUED");
  // One millisecond past the ten-minute lifetime. B's next issue then takes over the slot that was
  // refused to it just before.
  backend.clock().advance(600001);
  EXPECT_EQ(issue("LAST", b.code, b.player), "COUPON_VALID");
  // A's reservation lapsed and its slot went to B.
  EXPECT_EQ(confirm("LAST", a.code, a.player).value("code", ""), "COUPON_NOT_ISSUED");
  EXPECT_EQ(confirm("LAST", b.code, b.player).value("code", ""), "COUPON_CONFIRMED");
  // A lapsed reservation whose slot is still free can be confirmed late.
  create("SLOW", terms(1));
  EXPECT_EQ(issue("SLOW", a.code, a.player), "COUPON_VALID");
  // Past the lifetime again, but nobody asked for SLOW in between, so A's slot is still there to
  // confirm.
  backend.clock().advance(700000);
  EXPECT_EQ(confirm("SLOW", a.code, a.player).value("code", ""), "COUPON_CONFIRMED");
}

// Twenty-four players race for three slots. Whatever the interleaving, 3 must be confirmed, 21
// told that all are issued, and none given another answer; a slot count read and written in
// separate steps could let a fourth through.
TEST_P(Coupons, RaceOnTheLastSlotsNeverOverIssues) {
  constexpr int kSlots = 3, kPlayers = 24;
  create("RACE", terms(kSlots));
  std::vector<Someone> players;
  // Players are made before the threads start, so the race is about redemption alone and the
  // threads only read the vector.
  for (int i = 0; i < kPlayers; ++i) players.push_back(someone());
  std::atomic<int> confirmed{0}, allIssued{0}, other{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kPlayers; ++i)
    threads.emplace_back([&, i] {
      auto c = backend.client();
      std::string code = call(*c, "/issueCoupon", "RACE", players[i].code, players[i].player).value("code", "");
      if (code == "COUPON_ALL_ISSUED") {
        ++allIssued;
        return;
      }
      if (code != "COUPON_VALID") {
        ++other;
        return;
      }
      std::string done = call(*c, "/confirmCoupon", "RACE", players[i].code, players[i].player).value("code", "");
      (done == "COUPON_CONFIRMED" ? confirmed : other)++;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(confirmed.load(), kSlots);
  EXPECT_EQ(allIssued.load(), kPlayers - kSlots);
  EXPECT_EQ(other.load(), 0);
  auto info = service().show("RACE");
  ASSERT_TRUE(info.isOk());
  EXPECT_EQ(info->confirmed, kSlots);
}

// The campaign has no cap, so a single reward here can only come from the rule of one redemption
// per player. Several threads may be told COUPON_VALID, since they share the player's reservation,
// but just one confirm may win; a thread that asks after that confirm is refused at issue and
// stops.
TEST_P(Coupons, OnePlayerRacingWithItselfIsRewardedOnce) {
  create("TWICE", terms(0));
  Someone a = someone();
  std::atomic<int> rewarded{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      auto c = backend.client();
      if (call(*c, "/issueCoupon", "TWICE", a.code, a.player).value("code", "") != "COUPON_VALID") return;
      if (call(*c, "/confirmCoupon", "TWICE", a.code, a.player).value("code", "") == "COUPON_CONFIRMED") ++rewarded;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(rewarded.load(), 1);
}

TEST_P(Coupons, BatchCodesAreSingleUseAndOnePerPlayer) {
  // The terms pass 0 for maxUses, yet a batch code allows a single use, as B's refusal on the
  // first code shows.
  auto codes = service().createBatch("XMAS-", 3, terms(0, {5, 1, 1, 1}));
  ASSERT_TRUE(codes.isOk());
  ASSERT_EQ(codes->size(), 3u);
  for (const std::string& c : *codes) EXPECT_EQ(c.rfind("XMAS-", 0), 0u);
  Someone a = someone(), b = someone();
  EXPECT_EQ(issue((*codes)[0], a.code, a.player), "COUPON_VALID");
  const json rewards = json::parse(R"({"Celeb":5,"Change":1,"Refresh":1,"Ban":1})");
  EXPECT_EQ(confirm((*codes)[0], a.code, a.player)["rewards"], rewards);
  EXPECT_EQ(issue((*codes)[0], b.code, b.player), "COUPON_ALL_ISSUED");
  // A has redeemed a code from this batch and is refused a second one, while the same unused code
  // still works for B.
  EXPECT_EQ(issue((*codes)[1], a.code, a.player), "COUPON_ALREADY_ISSUED");
  EXPECT_EQ(issue((*codes)[1], b.code, b.player), "COUPON_VALID");
}

TEST_P(Coupons, CodesReachTheServerAsTyped) {
  // Space, '&', '#', '+' and '%' have meanings of their own in a query string. Unencoded, this
  // code would be cut at the '&' to "A B", which is why that shorter code is tried as well.
  create("A B&C#1+%", terms(0));
  Someone a = someone();
  EXPECT_EQ(issue("A B&C#1+%", a.code, a.player), "COUPON_VALID");
  EXPECT_EQ(issue("A B", a.code, a.player), "COUPON_WRONG_CODE");
  // The game percent-encodes only what must be: a '+' arrives as it stands and is a plus sign.
  create("GIFT+1", terms(0));
  for (const char* sent : {"GIFT+1", "GIFT%2B1", "GIFT%2b1"}) {
    // The target is put together by hand so the test controls how the plus is written. Repeating
    // the issue for one player works because nothing is confirmed in between.
    auto res = http->Get(("/issueCoupon?couponCode=" + std::string(sent) + "&userCode=" + a.code).c_str(),
                         a.player.headers());
    ASSERT_TRUE(res);
    EXPECT_EQ(json::parse(res->body, nullptr, false).value("code", ""), "COUPON_VALID") << sent;
  }
}

// Failures of the request itself carry an HTTP error status, whereas a coupon refusal is a 200
// with a code. The cases run through 403 for a foreign or unknown user code, 400 for a missing
// parameter and 401 for a missing Authorization header.
TEST_P(Coupons, RequestErrorsAreNotCouponAnswers) {
  create("FORGE", terms(0));
  Someone a = someone(), b = someone();
  // Another player's user code, and one that does not exist.
  EXPECT_TRUE(call(*http, "/issueCoupon", "FORGE", b.code, a.player, 403).contains("error"));
  EXPECT_TRUE(call(*http, "/confirmCoupon", "FORGE", "ZZZZZZZZZZ", a.player, 403).contains("error"));
  auto res = http->Get("/issueCoupon?couponCode=FORGE", a.player.headers());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  res = http->Get(("/issueCoupon?couponCode=FORGE&userCode=" + a.code).c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 401);
  EXPECT_EQ(issue("FORGE", b.code, b.player), "COUPON_VALID");
}

class CouponLimits : public Coupons {
 protected:
  void configure(ServerConfig& c) override {
    c.limits.couponAttemptsPerMinute = 3;
    c.limits.devicesPerHourPerAddress = 4;
  }
};

// 1798070400000 is a whole multiple of 3600000, so the clock starts one second into an hour. The
// jump of one minute lands at second 61, in a new minute but the same hour, and the account count
// carries over.
TEST_P(CouponLimits, GuessingIsLimitedPerAccountAndAccountsPerAddress) {
  // The limits count in fixed windows (a minute, an hour); start just after an hour begins so
  // the minute this test skips ahead stays within the same hour.
  backend.clock().set(1798070400000 + 1000);
  Someone a = someone();
  // Wrong codes use up attempts as well: these three fill the minute and the fourth request gets
  // 429.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(issue("GUESS" + std::to_string(i), a.code, a.player), "COUPON_WRONG_CODE");
  auto res = http->Get(("/issueCoupon?couponCode=GUESS9&userCode=" + a.code).c_str(), a.player.headers());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 429);
  backend.clock().advance(60000);
  EXPECT_EQ(issue("GUESS4", a.code, a.player), "COUPON_WRONG_CODE");

  // One account exists already; three more fit in the hour, the fifth does not.
  for (int i = 0; i < 3; ++i) (void)newPlayer(*http);
  auto refused = http->Post("/auth/device", R"({"deviceName":"x"})", "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  // Without --trust-proxy a forged X-Forwarded-For changes nothing.
  auto forged = http->Post("/auth/device", {{"X-Forwarded-For", "10.0.0.7"}}, R"({"deviceName":"x"})", "application/json");
  ASSERT_TRUE(forged);
  EXPECT_EQ(forged->status, 429);
  backend.clock().advance(3600000);
  auto again = http->Post("/auth/device", R"({"deviceName":"x"})", "application/json");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
}

// Allows one account per address and hour, so a second success proves that the request was counted
// under another address.
class BehindAProxy : public Coupons {
 protected:
  void configure(ServerConfig& c) override {
    c.limits.devicesPerHourPerAddress = 1;
    c.trustForwardedFor = true;
  }
};

TEST_P(BehindAProxy, TheBalancersAddressEntryCountsPerClient) {
  auto post = [&](const std::string& forwarded) {
    auto res = http->Post("/auth/device", {{"X-Forwarded-For", forwarded}}, R"({"deviceName":"x"})", "application/json");
    return res ? res->status : -1;
  };
  // The requests come over one client, yet the first two succeed because the header entries
  // differ; the third repeats the first entry and exceeds the limit of 1.
  EXPECT_EQ(post("10.0.0.1"), 200);
  EXPECT_EQ(post("10.0.0.2"), 200);
  EXPECT_EQ(post("10.0.0.1"), 429);
  // The client may write its own entries in front; only the balancer's last one counts.
  EXPECT_EQ(post("1.2.3.4, 10.0.0.1"), 429);
}

// Tests written with TEST_P run only for instantiated suites, and a derived fixture is a suite of
// its own, so it needs its own line here.
DT_INSTANTIATE_BACKENDS(Coupons);
DT_INSTANTIATE_BACKENDS(CouponLimits);
DT_INSTANTIATE_BACKENDS(BehindAProxy);

}  // namespace
}  // namespace dtserver::testing

namespace dtserver::testing {
namespace {

// Adds the redemptionId parameter, which lets a game repeat a confirm whose answer was lost.
class CouponRedemptionId : public Coupons {
 protected:
  std::string withId(const char* fn, const std::string& coupon, const Someone& s, const std::string& id,
                     json* body = nullptr, int expectStatus = 200) {
    httplib::Params params{{"couponCode", coupon}, {"userCode", s.code}, {"redemptionId", id}};
    auto res = http->Get(fn, params, s.player.headers());
    if (!res) {
      ADD_FAILURE() << "no answer from " << fn;
      return {};
    }
    EXPECT_EQ(res->status, expectStatus) << fn << " " << res->body;
    json j = json::parse(res->body, nullptr, false);
    if (body) *body = j;
    return j.is_object() ? j.value("code", "") : "";
  }
};

TEST_P(CouponRedemptionId, ALostConfirmAnswerIsRepeatedOnceForTheSameRedemption) {
  create("WELCOME", terms(0, {100, 1, 0, 2}));
  const Someone a = someone();
  const std::string id(32, 'a'), other(32, 'b');
  json body;
  EXPECT_EQ(withId("/issueCoupon", "WELCOME", a, id), "COUPON_VALID");
  EXPECT_EQ(withId("/confirmCoupon", "WELCOME", a, id, &body), "COUPON_CONFIRMED");
  // The answer above never reached the game; it tries again with the id it kept.
  EXPECT_EQ(withId("/issueCoupon", "WELCOME", a, other), "COUPON_ALREADY_ISSUED") << "another redemption";
  // The same id reopens the confirmed redemption, and the confirm below repeats its answer with
  // the rewards.
  EXPECT_EQ(withId("/issueCoupon", "WELCOME", a, id), "COUPON_VALID");
  EXPECT_EQ(withId("/confirmCoupon", "WELCOME", a, id, &body), "COUPON_CONFIRMED");
  EXPECT_EQ(body["rewards"], (json{{"Celeb", 100}, {"Change", 1}, {"Refresh", 0}, {"Ban", 2}}));
  // Once only: the repeat was answered, so the redemption is spent.
  EXPECT_EQ(withId("/confirmCoupon", "WELCOME", a, id), "COUPON_ALREADY_CONFIRMED");
  EXPECT_EQ(withId("/issueCoupon", "WELCOME", a, id), "COUPON_ALREADY_ISSUED");
  EXPECT_EQ(issue("WELCOME", a.code, a.player), "COUPON_ALREADY_ISSUED") << "a game without the id";
}

TEST_P(CouponRedemptionId, TheIdBelongsToOnePlayerAndMustBeWellFormed) {
  create("SHARED", terms(0));
  const Someone a = someone(), b = someone();
  // Both players use this one id, so it has to be looked up together with the player; otherwise B
  // would be answered from A's redemption.
  const std::string id(32, 'c');
  EXPECT_EQ(withId("/issueCoupon", "SHARED", a, id), "COUPON_VALID");
  EXPECT_EQ(withId("/confirmCoupon", "SHARED", a, id), "COUPON_CONFIRMED");
  EXPECT_EQ(withId("/issueCoupon", "SHARED", b, id), "COUPON_VALID") << "b's own first redemption";
  EXPECT_EQ(withId("/confirmCoupon", "SHARED", b, id), "COUPON_CONFIRMED");
  EXPECT_EQ(withId("/issueCoupon", "SHARED", b, id), "COUPON_ALREADY_ISSUED") << "a's id replays nothing for b";
  for (const std::string& bad : {std::string(31, 'a'), std::string(32, 'G'), std::string("x'; DROP TABLE")}) {
    withId("/issueCoupon", "SHARED", a, bad, nullptr, 400);
  }
}

DT_INSTANTIATE_BACKENDS(CouponRedemptionId);

}  // namespace
// Checked at creation, without HTTP. Some literals are split in two because a hex escape takes in
// every hex digit that follows: "\xae" and "01" written together would be one escape.
TEST_P(Coupons, CodesRefuseControlAndTextDirectionCharacters) {
  for (const char* bad : {"GIFT\x01", "GIFT\x7f", "GIFT\xc2\x85", "GIFT\xe2\x80\xae" "01", "\xe2\x81\xa6GIFT", "GI\xe2\x80\x8f" "FT",
                          "GIFT\xd8\x9c"}) {
    EXPECT_EQ(service().createShared(bad, terms(1)).code(), Code::BadRequest) << bad;
  }
  EXPECT_TRUE(service().createShared("\xea\xb2\xa8\xec\x9a\xb8 2027", terms(1)).isOk()) << "Hangul and a space are text";
}

}  // namespace dtserver::testing
