// Every function a store may run again (PostgreSQL does after a conflict) answers from its last
// attempt only: the services run on a store that runs each function twice.
#include <gtest/gtest.h>

#include "server/functions/AccountService.h"
#include "server/functions/CouponService.h"
#include "server/functions/LeaderboardService.h"
#include "server/functions/VersionService.h"
#include "server/testing/BackendTest.h"
#include "server/testing/RerunningStore.h"

namespace dtserver::testing {
namespace {

// Pairs the backend's own store with a wrapper around that same store: a test prepares and checks
// its data through the plain one and sends the call under test through the wrapper. The
// betweenAttempts hook plays another transaction that commits between the two runs.
class Rerun : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base SetUp() returns only from that function, so without this check the next
    // line would still run and use the backend's store.
    if (IsSkipped()) return;
    rerunning = std::make_unique<RerunningStore>(*backend.server().store());
  }
  NowFn now() {
    return [this] { return backend.clock().now(); };
  }
  CouponService coupons(Store& s) { return CouponService(s, now(), 600000); }
  static CampaignTerms terms(int64_t maxUses) {
    CampaignTerms t;
    t.rewards = {100, 1, 0, 2};
    t.maxUses = maxUses;
    return t;
  }
  std::unique_ptr<RerunningStore> rerunning;
};

// The concurrent transaction that made the store run the confirm again changed the answer: the
// player must not be told of the first attempt's rewards.
TEST_P(Rerun, CouponAnswersComeFromTheLastAttempt) {
  Store& plain = *backend.server().store();
  struct Case {
    const char* what;
    // Returns void because gtest's ASSERT_ macros need that; a failed one leaves only the lambda,
    // not the whole test.
    std::function<void(Store&)> concurrent;
    const char* confirmAnswer;
  };
  const Case cases[] = {
      {"nothing changed", nullptr, "COUPON_CONFIRMED"},
      {"the code was disabled meanwhile",
       [](Store& s) { ASSERT_TRUE(CouponService(s, systemNowMs, 600000).disable("SPRING").isOk()); }, "COUPON_WRONG_CODE"},
  };
  // 0 sets no limit on players, so each case can redeem the same code.
  ASSERT_TRUE(coupons(plain).createShared("SPRING", terms(0)).isOk());
  int player = 0;
  for (const Case& c : cases) {
    // A shared code works once per player, so a repeated user could be turned down for that reason
    // instead of the one the case is about.
    const std::string user = "USER" + std::to_string(++player);
    // Undoes the disabling done by an earlier case, so the cases do not depend on their order.
    ASSERT_TRUE(plain.write([](Tx& tx) -> Status {
      auto r = tx.query("UPDATE coupon_codes SET disabled = 0 WHERE code = 'SPRING'");
      return r ? Status::ok() : r.status();
    }).isOk());
    auto issued = coupons(plain).issue("SPRING", user);
    ASSERT_TRUE(issued.isOk());
    ASSERT_EQ(issued->code, "COUPON_VALID");

    rerunning->betweenAttempts = c.concurrent;
    auto confirmed = coupons(*rerunning).confirm("SPRING", user);
    rerunning->betweenAttempts = nullptr;
    ASSERT_TRUE(confirmed.isOk()) << c.what;
    EXPECT_EQ(confirmed->code, c.confirmAnswer) << c.what;
    // The result code alone is not enough: rewards filled in by the first attempt must be gone too
    // when the second one ends in "COUPON_WRONG_CODE".
    EXPECT_EQ(confirmed->rewards.has_value(), std::string(c.confirmAnswer) == "COUPON_CONFIRMED") << c.what;
  }
}

TEST_P(Rerun, ListsAndPagesHoldEachEntryOnce) {
  Store& plain = *backend.server().store();
  ASSERT_TRUE(coupons(plain).createShared("ONE", terms(5)).isOk());
  ASSERT_TRUE(coupons(plain).createShared("TWO", terms(5)).isOk());
  auto listed = coupons(*rerunning).list();
  ASSERT_TRUE(listed.isOk());
  // Entries carried over from the first attempt would make this 4.
  EXPECT_EQ(listed->size(), 2u);

  AccountService accounts(plain, now(), RateLimits{});
  auto a = accounts.createDevice("Phone A", "127.0.0.1");
  auto b = accounts.createDevice("Phone B", "127.0.0.1");
  ASSERT_TRUE(a.isOk() && b.isOk());
  LeaderboardService boards(plain, now());
  ASSERT_TRUE(boards.post(a->account, "TotalDancePoint", 300).isOk());
  ASSERT_TRUE(boards.post(b->account, "TotalDancePoint", 200).isOk());
  auto page = LeaderboardService(*rerunning, now()).top(b->account, "TotalDancePoint", BoardWindow::All, 10);
  ASSERT_TRUE(page.isOk());
  ASSERT_EQ(page->entries.size(), 2u);
  EXPECT_EQ(page->entries[0].value, 300);
  ASSERT_TRUE(page->me.has_value());
  // One value, 300, is ahead of this account's 200, so the count of 1 gives rank 2.
  EXPECT_EQ(page->me->rank, 2);
}

TEST_P(Rerun, AccountAnswersFollowTheLastAttempt) {
  Store& plain = *backend.server().store();
  AccountService accounts(plain, now(), RateLimits{});
  auto a = accounts.createDevice("Phone A", "127.0.0.1");
  ASSERT_TRUE(a.isOk());
  ASSERT_TRUE(accounts.setDisplayName(a->account, "Mina").isOk());
  AccountService again(*rerunning, now(), RateLimits{});
  // Between the attempts the name is cleared: the answer is the cleared name.
  rerunning->betweenAttempts = [&](Store& s) {
    ASSERT_TRUE(s.write([&](Tx& tx) -> Status {
      auto r = tx.query("UPDATE accounts SET display_name = NULL WHERE id = $1", {P(a->account)});
      return r ? Status::ok() : r.status();
    }).isOk());
  };
  auto name = again.displayName(a->account);
  ASSERT_TRUE(name.isOk());
  EXPECT_FALSE(name->has_value());
  // Cleared before the next call through the wrapper, which is meant to run without a change in
  // between.
  rerunning->betweenAttempts = nullptr;

  // If the answer held the code of one attempt and the database that of another, the ownership
  // check through the plain store would fail.
  auto code = again.generateUserCode(a->account);
  ASSERT_TRUE(code.isOk());
  EXPECT_TRUE(accounts.checkOwnsCode(a->account, *code).isOk()) << "the code answered is the one stored";
}

// TEST_P only defines the test bodies; they run once the suite is instantiated with its
// parameters.
DT_INSTANTIATE_BACKENDS(Rerun);

}  // namespace
}  // namespace dtserver::testing
