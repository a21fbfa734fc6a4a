// The board scene's online parts against a scripted server: the game clock and its resume,
// and coupon redemption from the settings panel to the rewards.
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/Log.h"
#include "game/services/StartupFindings.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"
#include "support/BoardSceneFixture.h"
#include "support/ScriptedGameServer.h"

namespace {

using test::ScriptedGameServer;

// Steps the board scene frame by frame against a scripted server, so that answers, refusals and
// time-outs arrive at known frames. The clock tests start a sync by pausing and resuming the
// application; the coupon tests type a code into the panel and follow the issue and confirm
// requests to the notice, the rewards and the cloud write. Routes decide each path's answer and
// must be in place before the action that sends the request, with some frames run afterwards for
// the result to show. The tests read the sent requests back from the transport, and the restart
// tests rely on preferences that outlive the scene.
class OnlineBoardTest : public test::BoardSceneFixture {
 protected:
  void SetUp() override {
    // Set before the scene opens. The user code turns up again in the coupon URLs and in the path
    // of the cloud writes.
    findings->playData = game::UserData{};
    findings->userCode = "ABCDEFGHJK";
    open();
  }
  // Kept apart from SetUp because the restart tests call it again after `stopScene`; the helper
  // then needs the scripted server once more.
  void open() {
    startScene();
    game::FireBaseHelper::instance()->setServer(server.server);
    frames(2);
  }
  game::Popup& popup() { return *game::Popup::instance; }
  std::string L(const char* key) { return game::LocalizationManager::instance->GetLocalizedValue(key); }

  // Answers the date function from a script, one answer a request, then holds.
  void scriptDates(std::deque<engine::net::HttpResponse> answers) {
    // Kept in a member because the route runs long after this function has returned. A new script
    // replaces whatever the last one left unused.
    dates = std::move(answers);
    server.routes["/date"] = [this](const engine::net::HttpRequest&) -> std::optional<engine::net::HttpResponse> {
      // An empty optional leaves the request open without an answer, which differs from a refusal.
      if (dates.empty()) return std::nullopt;
      auto a = dates.front();
      dates.pop_front();
      return a;
    };
  }
  std::deque<engine::net::HttpResponse> dates;
  ScriptedGameServer server;
};

TEST_F(OnlineBoardTest, ASyncCycleTriesFiveTimesAndReportsOnce) {
  const auto ok = ScriptedGameServer::reply(200, "2026-12-24T10:00:00Z");
  const auto bad = ScriptedGameServer::reply(503, "{}");
  const auto garbled = ScriptedGameServer::reply(200, "soon");
  const auto down = ScriptedGameServer::refused();
  // In the last row a 503, a refusal, an unreadable date and two more 503s use up the five tries,
  // so the good sixth answer is never fetched. A status of 200 with a body that is no date counts
  // as a failure like the others.
  const struct {
    const char* name;
    std::deque<engine::net::HttpResponse> answers;
    int requests;
    bool reported;
  } cases[] = {
      {"first succeeds", {ok}, 1, true},
      {"third succeeds", {bad, down, ok}, 3, true},
      {"five failures", {bad, down, garbled, bad, bad, ok}, 5, false},
  };
  auto* clock = game::GlobalTimeServerManager::instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The requests of the row before must not count towards this one.
    server.transport->sent.clear();
    scriptDates(c.answers);
    std::vector<bool> reports;
    // Collects every report in a list, so that a second one would show up in the size check.
    clock->IsDone = [&](bool success) { reports.push_back(success); };
    engine().setApplicationPaused(true);
    engine().setApplicationPaused(false);
    frames(10);
    EXPECT_EQ(server.count("GET", "/date"), c.requests);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], c.reported);
    // The clock was active after the second row, so the third also shows that a failed cycle makes
    // it inactive again.
    EXPECT_EQ(clock->isActive(), c.reported);
  }
  // The callback refers to a list that ended with its loop pass; a later sync must not reach it.
  clock->IsDone = nullptr;
}

TEST_F(OnlineBoardTest, TheClockCountsFromTheServersTimeAndJumpsOnResume) {
  auto* clock = game::GlobalTimeServerManager::instance();
  scriptDates({ScriptedGameServer::reply(200, "2026-12-24T19:00:00+09:00")});
  engine().setApplicationPaused(true);
  engine().setApplicationPaused(false);
  frames(2);
  // 10:00 UTC on that day in milliseconds: the answer's 19:00 at +09:00 less nine hours. Ignoring
  // the offset would put the clock 32400000 ms ahead.
  const std::int64_t base = 1798106400000;
  const std::int64_t first = clock->GetRealTime();
  EXPECT_GE(first, base);
  // Two frames at 60 a second are about 33 ms, so 50 leaves a little room.
  EXPECT_LE(first, base + 50);
  frames(600);
  EXPECT_NEAR(static_cast<double>(clock->GetRealTime() - first), 10000.0, 20.0) << "ten seconds of frames";
  // A day in the background: the resume asks again and the counter starts over.
  scriptDates({ScriptedGameServer::reply(200, "2026-12-25T10:00:00.000Z")});
  engine().setApplicationPaused(true);
  engine().setApplicationPaused(false);
  frames(2);
  // A day is 86400000 ms. A clock that had only counted its frames would stand about ten seconds
  // after the old base, far below the lower bound that follows.
  EXPECT_LE(clock->GetRealTime() - (base + 86400000), 50);
  EXPECT_GE(clock->GetRealTime() - (base + 86400000), 0);
}

TEST_F(OnlineBoardTest, TheResumesWaitingPopupClosesEvenUnderANotice) {
  // An empty script holds the very first request, so the waiting popup stays until the test
  // answers by hand.
  scriptDates({});
  engine().setApplicationPaused(true);
  engine().setApplicationPaused(false);
  frames(1);
  ASSERT_NE(popup().top(), nullptr);
  EXPECT_EQ(popup().top()->type, game::PopupType::Waiting);
  // A notice (a coupon's result) opens over it before the clock answers.
  const int notice = popup().ShowNotice("t", "d", [](int, const std::vector<std::any>&) {}, nullptr);
  auto* open = server.transport->open("/date");
  ASSERT_NE(open, nullptr);
  engine::net::ScriptedTransport::answer(*open, 200, "2026-12-24T10:00:00Z");
  frames(2);
  // Closing whatever lies on top would have removed the notice instead; the count and the handle
  // together show that the right one went.
  EXPECT_EQ(popup().GetPopupCount(), 1) << "the waiting popup is gone, not stranded under the notice";
  ASSERT_NE(popup().top(), nullptr);
  EXPECT_EQ(popup().top()->handle(), notice);
}

// Adds the coupon's steps to the board fixture: opening the panel and confirming a code, routes
// that answer or hold, and checks on the panel and the cloud writes.
class CouponTest : public OnlineBoardTest {
 protected:
  // Opens the coupon panel and confirms `code` in it.
  int redeem(const std::string& code) {
    // The first callback runs on confirm and passes the typed code on to `issueCoupon`, the second
    // closes the panel. The any_cast needs exactly a std::string and throws on any other type.
    const int panel = popup().showCoupon([](int handle, const std::vector<std::any>& args) {
      game::Popup::instance->issueCoupon(handle, std::any_cast<std::string>(args.at(0)));
    }, [](int handle, const std::vector<std::any>&) { game::Popup::instance->hideCoupon(handle); });
    popup().couponInput->setText(code);
    popup().couponConfirm->press();
    // The handle lets a test ask later whether this very panel is still open.
    return panel;
  }
  // The body is captured by value because the route outlives the argument.
  static ScriptedGameServer::Route answering(std::string body) {
    return [body](const engine::net::HttpRequest&) { return std::optional(ScriptedGameServer::reply(200, body)); };
  }
  static ScriptedGameServer::Route holding() {
    return [](const engine::net::HttpRequest&) { return std::optional<engine::net::HttpResponse>(); };
  }
  // Searches the whole stack, since a notice usually lies above the panel.
  bool panelOpen(int panel) const {
    return std::any_of(game::Popup::instance->popupStack.begin(), game::Popup::instance->popupStack.end(),
                       [panel](const auto& item) { return item->handle() == panel; });
  }
  // The code in the path must match the one in `SetUp`; otherwise the count stays 0 and the checks
  // for no write prove nothing.
  int cloudWrites() const { return server.count("PUT", "/db/Dummy-PlayData/ABCDEFGHJK"); }
};

TEST_F(CouponTest, EveryOutcomeShowsItsNoticeAndClosesTheWaitingPopup) {
  // Only COUPON_VALID from the issue call leads to a confirm call. An unreadable or unknown answer
  // at either step ends in the general failure notice.
  const struct {
    const char* name;
    const char* issue;
    const char* confirm;  // nullptr: never asked
    const char* notice;
    bool rewarded;
  } cases[] = {
      {"wrong code", R"({"code": "COUPON_WRONG_CODE"})", nullptr, "Coupon_Invalid", false},
      {"expired", R"({"code": "COUPON_OVERDUE_CODE"})", nullptr, "Coupon_Expired", false},
      {"all used", R"({"code": "COUPON_ALL_ISSUED"})", nullptr, "Coupon_AllUsed", false},
      {"already issued", R"({"code": "COUPON_ALREADY_ISSUED"})", nullptr, "Coupon_Used", false},
      {"issue not JSON", "<html>", nullptr, "Coupon_RequestFail", false},
      {"issue unknown code", R"({"code": "COUPON_MAYBE"})", nullptr, "Coupon_RequestFail", false},
      {"confirm wrong", R"({"code": "COUPON_VALID"})", R"({"code": "COUPON_WRONG_CODE"})", "Coupon_Invalid", false},
      {"not issued", R"({"code": "COUPON_VALID"})", R"({"code": "COUPON_NOT_ISSUED"})", "Coupon_RequestFail", false},
      {"already confirmed", R"({"code": "COUPON_VALID"})", R"({"code": "COUPON_ALREADY_CONFIRMED"})", "Coupon_Used", false},
      {"confirm not JSON", R"({"code": "COUPON_VALID"})", "[1, 2", "Coupon_RequestFail", false},
      {"confirmed", R"({"code": "COUPON_VALID"})",
       R"({"code": "COUPON_CONFIRMED", "rewards": {"Celeb": 100, "Change": 1, "Refresh": 0, "Ban": 2}})", "Coupon_Success", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reset();
    server.routes["/issueCoupon"] = answering(c.issue);
    if (c.confirm) server.routes["/confirmCoupon"] = answering(c.confirm);
    // Player data carries over from row to row, so rewards are measured against the state just
    // before the redemption.
    const game::UserData before = board().userData;
    const int panel = redeem("GIFT 2026");
    frames(6);
    EXPECT_EQ(server.count("GET", "/confirmCoupon"), c.confirm ? 1 : 0);
    ASSERT_NE(popup().top(), nullptr);
    EXPECT_EQ(popup().top()->type, game::PopupType::Notice);
    EXPECT_EQ(popup().top()->title, L("Popup_Coupon"));
    EXPECT_EQ(popup().top()->description, L(c.notice));
    EXPECT_EQ(panelOpen(panel), !c.rewarded) << "only a success closes the coupon panel";
    for (const auto& item : popup().popupStack) EXPECT_NE(item->type, game::PopupType::Waiting);
    EXPECT_EQ(board().userData.celebrity, before.celebrity + (c.rewarded ? 100 : 0));
    EXPECT_EQ(board().userData.changeBlockItemCount, before.changeBlockItemCount + (c.rewarded ? 1 : 0));
    // The success row gives a Refresh of 0, so this count stays the same in every row.
    EXPECT_EQ(board().userData.deleteGroupItemCount, before.deleteGroupItemCount);
    EXPECT_EQ(board().userData.deleteBlockItemCount, before.deleteBlockItemCount + (c.rewarded ? 2 : 0));
    EXPECT_EQ(cloudWrites(), c.rewarded ? 1 : 0);
    // After the notice is confirmed, a failed row still has its coupon panel open; the loop below
    // empties the stack for the next row.
    popup()._nConfirm->press();
    frames(1);
    while (popup().GetPopupCount() > 0) popup().HidePopup(popup().top()->handle());
  }
}

TEST_F(CouponTest, TheCodeGoesAsTypedAndRewardsThatAreNoIntegersAddNothing) {
  server.routes["/issueCoupon"] = answering(R"({"code": "COUPON_VALID"})");
  server.routes["/confirmCoupon"] = answering(
      R"({"code": "COUPON_CONFIRMED", "rewards": {"Celeb": "100", "Ban": 2.5, "Change": 2147483647}})");
  // Has to exist before the redemption, whose two errors it counts: one for the text "100" and one
  // for 2.5.
  engine::LogCapture log;
  const game::UserData before = board().userData;
  redeem("a b&c#d");
  frames(6);
  const auto sent = server.transport->find("/issueCoupon");
  ASSERT_EQ(sent.size(), 1u);
  // Left unencoded, the & would start a new parameter and the # would cut the rest off the query.
  EXPECT_NE(sent[0]->request.url.find("couponCode=a%20b%26c%23d&userCode=ABCDEFGHJK&redemptionId="), std::string::npos)
      << sent[0]->request.url;
  EXPECT_EQ(board().userData.celebrity, before.celebrity);
  EXPECT_EQ(board().userData.deleteBlockItemCount, before.deleteBlockItemCount);
  // Change is already the largest int, so a plain addition to any count above zero would overflow.
  // It also shows that unusable rewards beside it don't stop a good one.
  EXPECT_EQ(board().userData.changeBlockItemCount, 2147483647) << "additions stop at the largest count";
  EXPECT_EQ(log.count(engine::LogLevel::Error, "is not an integer"), 2);
  EXPECT_EQ(cloudWrites(), 1);
}

TEST_F(CouponTest, TheTimeOutWinsAtItsFrameAndALateAnswerIsIgnored) {
  server.routes["/issueCoupon"] = answering(R"({"code": "COUPON_VALID"})");
  server.routes["/confirmCoupon"] = holding();
  const game::UserData before = board().userData;
  redeem("LATE");
  int frame = 0;
  // Goes frame by frame until the confirm request is out, so that the count below starts at that
  // request and not at the earlier issue call. The cap of 10 ends the loop if it is never sent.
  while (server.transport->find("/confirmCoupon").empty() && frame < 10) {
    frames(1);
    ++frame;
  }
  ASSERT_EQ(server.transport->find("/confirmCoupon").size(), 1u);
  // 10 s at 60 frames a second, counted from the confirm request's own start.
  int waited = 0;
  // 10 seconds make 600 frames, and the checks allow one either way. The cap of 700 ends the loop
  // if the time-out never comes.
  while (popup().top()->type == game::PopupType::Waiting && waited < 700) {
    frames(1);
    ++waited;
  }
  EXPECT_GE(waited, 599);
  EXPECT_LE(waited, 601);
  ASSERT_EQ(popup().top()->type, game::PopupType::Notice);
  EXPECT_EQ(popup().top()->description, L("Coupon_RequestFail"));
  auto* late = server.transport->find("/confirmCoupon").at(0);
  // A complete success worth 5, so if anything still listened to this request, both the celebrity
  // and the cloud write would change.
  engine::net::ScriptedTransport::answer(*late, 200, R"({"code": "COUPON_CONFIRMED", "rewards": {"Celeb": 5}})");
  frames(5);
  EXPECT_EQ(board().userData.celebrity, before.celebrity);
  EXPECT_EQ(cloudWrites(), 0);
}

TEST_F(CouponTest, ARetryAfterALostConfirmSendsTheSameRedemptionIdAcrossARestart) {
  server.routes["/issueCoupon"] = answering(R"({"code": "COUPON_VALID"})");
  // A refused connection leaves the game without knowing whether the code was redeemed, so it has
  // to keep the id for another try.
  server.routes["/confirmCoupon"] = [](const engine::net::HttpRequest&) { return std::optional(ScriptedGameServer::refused()); };
  redeem("ONCE");
  frames(6);
  EXPECT_EQ(popup().top()->description, L("Coupon_RequestFail"));
  auto idOf = [](const engine::net::ScriptedTransport::Sent* s) {
    const auto at = s->request.url.find("redemptionId=");
    // "redemptionId=" is 13 characters long and the id takes the 32 after it. A shorter id gives a
    // shorter string, which the size check catches.
    return at == std::string::npos ? std::string() : s->request.url.substr(at + 13, 32);
  };
  const std::string id = idOf(server.transport->find("/confirmCoupon").at(0));
  ASSERT_EQ(id.size(), 32u);
  // One redemption uses the same id for both of its calls.
  EXPECT_EQ(idOf(server.transport->find("/issueCoupon").at(0)), id);

  stopScene();
  server.reset();
  open();
  server.routes["/issueCoupon"] = answering(R"({"code": "COUPON_VALID"})");
  server.routes["/confirmCoupon"] = answering(R"({"code": "COUPON_CONFIRMED", "rewards": {"Celeb": 50}})");
  // Taken after the restart, so that the 50 are measured on the new scene's data.
  const int celeb = board().userData.celebrity;
  redeem("ONCE");
  frames(6);
  EXPECT_EQ(idOf(server.transport->find("/issueCoupon").at(0)), id) << "kept in the preferences across the restart";
  EXPECT_EQ(idOf(server.transport->find("/confirmCoupon").at(0)), id);
  EXPECT_EQ(board().userData.celebrity, celeb + 50);
  // A final answer removes the stored id; the next redemption below must therefore make its own.
  EXPECT_FALSE(prefs().hasKey(game::Popup::kCouponRedemptionKey)) << "answered: the id is spent";
  // Another redemption gets a new id.
  server.reset();
  server.routes["/issueCoupon"] = answering(R"({"code": "COUPON_WRONG_CODE"})");
  popup().HidePopup(popup().top()->handle());
  redeem("OTHER");
  frames(6);
  EXPECT_NE(idOf(server.transport->find("/issueCoupon").at(0)), id);
}

TEST_F(CouponTest, ALostConfirmKeepsItsIdWhileOtherCodesAreTriedMeanwhile) {
  auto idIn = [](const std::string& url) {
    const auto at = url.find("redemptionId=");
    return at == std::string::npos ? std::string() : url.substr(at + 13, 32);
  };
  // The server confirmed FIRST under the first id, but its answer was lost.
  std::string confirmedId;
  // Answers by code: TYPO is wrong, every other code valid.
  server.routes["/issueCoupon"] = [&](const engine::net::HttpRequest& r) {
    const bool typo = r.url.find("couponCode=TYPO") != std::string::npos;
    return std::optional(ScriptedGameServer::reply(200, typo ? R"({"code": "COUPON_WRONG_CODE"})" : R"({"code": "COUPON_VALID"})"));
  };
  server.routes["/confirmCoupon"] = [&](const engine::net::HttpRequest& r) {
    // The first confirm stores its id and is then refused, as if the server had done its part and
    // the answer had been lost on the way back.
    if (confirmedId.empty()) {
      confirmedId = idIn(r.url);
      return std::optional(ScriptedGameServer::refused());
    }
    // The same redemption is answered again; any other id finds the code spent.
    return std::optional(ScriptedGameServer::reply(200, idIn(r.url) == confirmedId
                                                            ? R"({"code": "COUPON_CONFIRMED", "rewards": {"Celeb": 70}})"
                                                            : R"({"code": "COUPON_ALREADY_CONFIRMED"})"));
  };
  const int celeb = board().userData.celebrity;
  redeem("FIRST");
  frames(6);
  ASSERT_EQ(confirmedId.size(), 32u);
  EXPECT_EQ(popup().top()->description, L("Coupon_RequestFail"));
  // Closes just the notice. The coupon panel below it stays open after a failure, and the next
  // `redeem` opens another.
  popup().HidePopup(popup().top()->handle());
  // TYPO gets a final answer while FIRST still waits for one. Settling TYPO must leave the stored
  // id of FIRST alone.
  redeem("TYPO");
  frames(6);
  EXPECT_EQ(popup().top()->description, L("Coupon_Invalid"));
  popup().HidePopup(popup().top()->handle());

  stopScene();
  server.reset();
  open();
  server.routes["/issueCoupon"] = answering(R"({"code": "COUPON_VALID"})");
  // Put in place again after the reset, without the branch for the first call, since `confirmedId`
  // is already known.
  server.routes["/confirmCoupon"] = [&](const engine::net::HttpRequest& r) {
    return std::optional(ScriptedGameServer::reply(200, idIn(r.url) == confirmedId
                                                            ? R"({"code": "COUPON_CONFIRMED", "rewards": {"Celeb": 70}})"
                                                            : R"({"code": "COUPON_ALREADY_CONFIRMED"})"));
  };
  // Had TYPO overwritten or cleared the id of FIRST, this try would carry a new one, get
  // COUPON_ALREADY_CONFIRMED and end without the 70.
  redeem("FIRST");
  frames(6);
  EXPECT_EQ(popup().top()->description, L("Coupon_Success"));
  EXPECT_EQ(board().userData.celebrity, celeb + 70) << "the lost confirm's rewards arrive";
  EXPECT_FALSE(prefs().hasKey(game::Popup::kCouponRedemptionKey)) << "every pending redemption has its answer";
}

}  // namespace
