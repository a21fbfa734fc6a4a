// The leaderboards end to end: the board's posts reaching the real server's boards, and the
// leaderboard screen against the real server over loopback (ranks, names, the player's own row,
// two accounts, today and all time, a server that is down, the display name) and against a
// scripted one (the waiting state, the window the screen asks for, a retry).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "game/services/StartupFindings.h"
#include "game/base/NumberFormat.h"
#include "game/board/ScoreManager.h"
#include "game/progression/DancePoints.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/SocialHelper.h"
#include "game/ui/LeaderboardScreen.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"
#include "server/http/Server.h"
#include "support/BoardSceneFixture.h"
#include "support/ScriptedGameServer.h"
#include "support/ScriptedGamesService.h"

namespace {

using game::LeaderBoardCategory;
using game::LeaderboardScreen;
using View = LeaderboardScreen::View;
using NameState = LeaderboardScreen::NameState;

// 86,400,000 ms. Added as a negative shift to the server's clock, it puts the server exactly one
// day back at the same time of day.
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// Waits on the wall clock for a request's answer (the tests' own calls, outside the game).
engine::net::HttpResponse await(const std::shared_ptr<engine::net::HttpTask>& task) {
  // Polls every 2 ms for at most 15 s. It steps no game frames, so it suits requests sent by the
  // test itself; for anything the game has to notice, use framesUntil().
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!task->isCompleted() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // result() is read only from a task that completed and was not canceled. On a timeout or a
  // cancel the caller gets a default-constructed response and is expected to check ok() before
  // using the body.
  return task->isCompleted() && !task->isCanceled() ? task->result() : engine::net::HttpResponse{};
}

// Registers a device account on `server` and keeps it as the server's credential.
bool registerAccount(game::GameServer& server, const std::string& deviceName) {
  auto r = await(server.post("/auth/device", nlohmann::json{{"deviceName", deviceName}}.dump(), 10));
  // With exceptions turned off, a malformed body parses to a discarded value, for which
  // is_object() is false. A broken answer therefore makes this function return false instead of
  // throwing out of SetUp().
  auto body = nlohmann::json::parse(r.body, nullptr, false);
  if (!r.ok() || !body.is_object()) return false;
  server.setCredential(game::DeviceCredential{body["account"].get<std::string>(), body["secret"].get<std::string>()});
  return true;
}

// Runs the board scene against a real server in the same process, with two device accounts.
// `player` is the account the game itself uses once SetUp() is done; `rival` acts only through
// direct requests. Both share one transport and one origin, so they differ just in their
// credential.
class LeaderboardTest : public test::BoardSceneFixture {
 protected:
  // The order matters: the port is known only after start(), the origin is built from it, and both
  // accounts must exist before the user code can be asked for as the player. The findings are
  // filled before startScene(), and the game is pointed at the server once the scene stands.
  void SetUp() override {
    dtserver::ServerConfig config;
    config.port = 0;
    config.db = "sqlite:" + (folder.path() / "server.sqlite").string();
    config.threads = 4;
    // The shift is read again at each call, so a test can move the server to another day while it
    // runs, with no restart.
    config.now = [this] { return dtserver::systemNowMs() + serverShiftMs.load(); };
    server = std::make_unique<dtserver::Server>(config);
    ASSERT_TRUE(server->start().isOk());
    transport = std::make_shared<engine::net::CurlTransport>();
    const std::string origin = "http://127.0.0.1:" + std::to_string(server->port());
    player = std::make_shared<game::GameServer>(transport, origin, "test");
    rival = std::make_shared<game::GameServer>(transport, origin, "test");
    ASSERT_TRUE(registerAccount(*player, "player-one"));
    ASSERT_TRUE(registerAccount(*rival, "player-two"));
    // The player's user code, as the start-up makes it.
    auto code = await(player->authorized("GET", "/generateUniqueCode", {}, 10));
    ASSERT_TRUE(code.ok());
    findings->playData = game::UserData{};
    findings->userCode = code.body;
    startScene();
    // The game now posts and asks as the player account, the same one myValue() reads with. That
    // is how a test can see on the server what the game sent.
    game::FireBaseHelper::instance()->setServer(player);
    frames(2);
  }
  // The client side goes down first, then the server. Tests that stop the server themselves make
  // this the second stop(), so stop() has to bear being called twice.
  void TearDown() override {
    transport->shutdown();
    server->stop();
  }

  // Steps frames until `done` holds (the network answers in real time); false after 15 s.
  template <class F>
  bool framesUntil(F done) {
    // `done` is tested before the first frame, so a condition that already holds costs no frame.
    // The deadline is looked at between frames only: a `done` that blocks on requests of its own,
    // as one built on myValue() does, can overrun the 15 s. The 1 ms sleep gives the network
    // threads real time to answer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The board as the account `as` sees it: the entries are common to both accounts, while "me" is
  // the asker's own row. A failed request gives a null value, so check is_object() before
  // indexing.
  nlohmann::json serverBoard(game::GameServer& as, const std::string& category, const std::string& window) {
    auto r = await(as.authorized("GET", "/leaderboard/" + category + "?window=" + window + "&limit=10", {}, 10));
    return r.ok() ? nlohmann::json::parse(r.body) : nlohmann::json();
  }
  // The player's value over all time, or -1 when the request failed or the player has no row. No
  // gain, total or day in these tests is negative, so -1 cannot pass for an expected value and a
  // polling loop simply goes on.
  std::int64_t myValue(const std::string& category) {
    auto b = serverBoard(*player, category, "all");
    return b.is_object() && b["me"].is_object() ? b["me"]["value"].get<std::int64_t>() : -1;
  }
  bool post(game::GameServer& as, const std::string& category, std::int64_t value) {
    return await(as.authorized("POST", "/leaderboard/" + category, nlohmann::json{{"value", value}}.dump(), 10)).ok();
  }
  bool name(game::GameServer& as, const std::string& displayName) {
    return await(as.authorized("PUT", "/profile", nlohmann::json{{"displayName", displayName}}.dump(), 10)).ok();
  }
  // The settings popup's ranking button, as the player opens the screen.
  LeaderboardScreen& openFromSettings() {
    // The settings popup has to be opened first, since the ranking button belongs to it. No frame
    // is stepped here, so the caller can still see the screen in its Waiting state.
    board().settingButton->press();
    game::Popup::instance->_sRanking->press();
    return *LeaderboardScreen::instance;
  }
  // Waits for any end of Waiting, so a failed load shows up at once as Unreachable instead of
  // after the full 15 s. The checks are EXPECT because gtest's ASSERT macros need a function that
  // returns void; a caller goes on even when they fail.
  LeaderboardScreen& shown() {
    LeaderboardScreen& s = *LeaderboardScreen::instance;
    EXPECT_TRUE(framesUntil([&] { return s.view() != View::Waiting; }));
    EXPECT_EQ(s.view(), View::Shown);
    return s;
  }
  // The rows on screen as "rank name value" lines.
  static std::vector<std::string> rows(const LeaderboardScreen& s) {
    std::vector<std::string> out;
    for (const auto& r : s.rows) {
      // Inactive rows are skipped, as they may still carry text that is not on screen. The value
      // is taken as displayed, so "1 Rival 1,234,567" also checks the digit grouping.
      if (r.object->activeSelf()) out.push_back(r.rank->text + " " + r.name->text + " " + r.value->text);
    }
    return out;
  }
  static std::string mine(const LeaderboardScreen& s) {
    // "not ranked" is this helper's own marker, not the text on screen. Tests check the visible
    // message separately through notRankedText.
    if (!s.me.object->activeSelf()) return "not ranked";
    return s.me.rank->text + " " + s.me.name->text + " " + s.me.value->text;
  }
  std::string L(const char* key) { return game::LocalizationManager::instance->GetLocalizedValue(key); }
  // The name the server shows for an account without one: from its first user code.
  std::string defaultName() { return "Player " + findings->userCode.substr(0, 4); }
  // The back key, held for a frame and let go.
  void backKey() {
    // Press and release fall in different frames, and the key is up again on return, so a second
    // backKey() counts as a new press.
    input().queueKey(engine::Key::Escape, true);
    frames(1);
    input().queueKey(engine::Key::Escape, false);
    frames(1);
  }

  // Declared before `server`, and members are destroyed in reverse order, so the folder with the
  // database file outlives the server that has it open.
  test::TempFolder folder;
  // Atomic because the server's clock callback may read it from a server thread while the test
  // changes it. It is declared before `server` so that it outlives the callback's user.
  std::atomic<std::int64_t> serverShiftMs{0};
  std::unique_ptr<dtserver::Server> server;
  std::shared_ptr<engine::net::CurlTransport> transport;
  std::shared_ptr<game::GameServer> player, rival;
};

TEST_F(LeaderboardTest, ANewGamePostsTheGainTheTotalAndTheBusinessDayToTheServersBoards) {
  // The three games are played one after another on the same board and accounts, so totals and
  // days build up. The highest score comes first on purpose: 5000 gains 10000, and the games of 0
  // and 700 must then leave the daily best at 10000.
  const struct {
    const char* name;
    int score;
  } games[] = {{"a doubled score", 5000}, {"a game of nothing", 0}, {"a small one", 700}};
  std::int64_t bestGain = -1;
  for (const auto& g : games) {
    SCOPED_TRACE(g.name);
    board().score = g.score;
    board().scoreManager()->setScore(g.score);
    const int gain = game::DancePointGain(g.score);
    bestGain = std::max<std::int64_t>(bestGain, gain);
    // What the game-over panel's try-again button does.
    board().ScoreToDancePoint();
    board().tryAgain();
    // Total and day are read after tryAgain(), when this game's gain and the new business day are
    // already in the record. Read earlier, they would be the previous game's numbers and the wait
    // below would run out.
    const int total = board().userData.dancePoint;
    const int day = board().userData.day;
    // The three posts are answered in real time and may land in any order, so the wait is for all
    // three values together. On a timeout the message asks the server again and shows what did
    // arrive.
    ASSERT_TRUE(framesUntil([&] {
      return myValue("TotalBusinessDay") == day && myValue("TotalDancePoint") == total && myValue("DailyDancePoint") == bestGain;
    })) << "daily " << myValue("DailyDancePoint") << " (best gain " << bestGain << "), total " << myValue("TotalDancePoint")
        << " (" << total << "), days " << myValue("TotalBusinessDay") << " (" << day << ")";
  }
  EXPECT_EQ(bestGain, 10000) << "a score of 4096 or more counts twice";
}

TEST_F(LeaderboardTest, TheScreenShowsBothPlayersRanksNamesAndTheOwnRow) {
  ASSERT_TRUE(name(*rival, "Rival"));
  ASSERT_TRUE(post(*rival, "DailyDancePoint", 1234567));
  ASSERT_TRUE(post(*rival, "TotalBusinessDay", 3));
  ASSERT_TRUE(post(*player, "DailyDancePoint", 400));
  // The two boards rank the accounts the opposite way round: the rival leads with 1,234,567
  // points, the player with 12 days. Rows left over from the previous tab would therefore be
  // noticed. Nobody posts to the total board, which gives the empty case.
  ASSERT_TRUE(post(*player, "TotalBusinessDay", 12));

  LeaderboardScreen& s = openFromSettings();
  ASSERT_TRUE(s.isOpen());
  EXPECT_EQ(s.view(), View::Waiting) << "the request is on its way, the frame is not held";
  shown();
  EXPECT_EQ(rows(s), (std::vector<std::string>{"1 Rival 1,234,567", "2 " + defaultName() + " 400"}));
  EXPECT_EQ(mine(s), "2 " + defaultName() + " 400");
  EXPECT_TRUE(s.rows[0].medal->object().activeSelf());
  EXPECT_FALSE(s.emptyText->object().activeSelf());

  // The tabs stand in the order daily points, total points, business days, so index 2 is the board
  // of days and index 1 the empty total.
  s.tabs[2]->press();
  shown();
  EXPECT_EQ(rows(s), (std::vector<std::string>{"1 " + defaultName() + " 12", "2 Rival 3"}));
  EXPECT_EQ(mine(s), "1 " + defaultName() + " 12");
  EXPECT_FALSE(s.windowSwitch->activeSelf()) << "the totals have no today";
  EXPECT_EQ(s.valueHeader->text, L("Leaderboard_Column_Days"));

  s.tabs[1]->press();
  shown();
  EXPECT_TRUE(rows(s).empty());
  EXPECT_TRUE(s.emptyText->object().activeSelf());
  EXPECT_EQ(mine(s), "not ranked");
  EXPECT_TRUE(s.notRankedText->object().activeSelf());

  // The rival's screen sees the player too.
  auto seen = serverBoard(*rival, "DailyDancePoint", "day");
  ASSERT_EQ(seen["entries"].size(), 2u);
  EXPECT_EQ(seen["entries"][1]["displayName"], defaultName());
  // "me" follows the account that asks: the same board gave the player rank 2 as the own row, and
  // gives the rival rank 1.
  EXPECT_EQ(seen["me"]["rank"], 1);
}

TEST_F(LeaderboardTest, TheDailyBoardShowsTodayOrAllTime) {
  // Yesterday the rival did best; today only the player has played.
  serverShiftMs = -kDayMs;
  ASSERT_TRUE(name(*rival, "Yesterday"));
  // The server dates this post by its shifted clock, so the 9000 belongs to yesterday. The shift
  // must be back at 0 before the player posts and the screen opens; otherwise both scores would
  // share a day and the today view would list two rows.
  ASSERT_TRUE(post(*rival, "DailyDancePoint", 9000));
  serverShiftMs = 0;
  ASSERT_TRUE(post(*player, "DailyDancePoint", 250));

  LeaderboardScreen& s = openFromSettings();
  shown();
  EXPECT_TRUE(s.today());
  EXPECT_EQ(rows(s), (std::vector<std::string>{"1 " + defaultName() + " 250"}));
  EXPECT_EQ(mine(s), "1 " + defaultName() + " 250");
  s.allTimeButton->press();
  shown();
  EXPECT_FALSE(s.today());
  EXPECT_EQ(rows(s), (std::vector<std::string>{"1 Yesterday 9,000", "2 " + defaultName() + " 250"}));
  EXPECT_EQ(mine(s), "2 " + defaultName() + " 250");
  s.todayButton->press();
  shown();
  EXPECT_EQ(rows(s).size(), 1u);
}

TEST_F(LeaderboardTest, TheNameTheServerTakesIsShownAndARefusalSaysSo) {
  ASSERT_TRUE(post(*player, "DailyDancePoint", 77));
  LeaderboardScreen& s = openFromSettings();
  shown();
  EXPECT_EQ(s.playerName->text, defaultName());

  const struct {
    const char* name;
    std::string typed;
    NameState state;
    std::string shownAs;  // empty: unchanged
  } cases[] = {
      {"blank", "   ", NameState::Refused, ""},
      {"a direction override", "\u202Eevil", NameState::Refused, ""},
      {"a line break", "Dance\nQueen", NameState::Refused, ""},
      {"spaces around are dropped", "  Dancing Queen  ", NameState::Closed, "Dancing Queen"},
      {"Korean", "춤의 여왕", NameState::Closed, "춤의 여왕"},
  };
  // The name expected on screen, carried from case to case. A refusal leaves it alone and an
  // accepted name replaces it, so after the loop it equals the last name in the table, which the
  // reopened screen must show.
  std::string current = defaultName();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.nameButton->press();
    ASSERT_EQ(s.nameState(), NameState::Editing);
    s.nameInput->setText(c.typed);
    s.nameSave->press();
    EXPECT_EQ(s.nameState(), NameState::Saving);
    EXPECT_FALSE(s.nameSave->interactable) << "one save at a time";
    // Two answers are awaited: the one to the new name, and the reload of the board, whose rows
    // carry the name too. Waiting for the first alone could compare rows that are still loading.
    ASSERT_TRUE(framesUntil([&] { return s.nameState() != NameState::Saving && s.view() != View::Waiting; }));
    EXPECT_EQ(s.nameState(), c.state);
    if (c.state == NameState::Refused) {
      EXPECT_TRUE(s.nameEditor->activeSelf()) << "the player can type another";
      EXPECT_EQ(s.nameMessage->text, L("Leaderboard_Name_Refused"));
      s.nameInput->setText("x");
      EXPECT_EQ(s.nameState(), NameState::Editing) << "typing clears the refusal";
      // The editor has to be closed again here, because the next case starts by pressing the name
      // button.
      s.nameCancel->press();
      EXPECT_FALSE(s.nameEditor->activeSelf());
    } else {
      current = c.shownAs;
      EXPECT_FALSE(s.nameEditor->activeSelf());
    }
    EXPECT_EQ(s.playerName->text, current);
    EXPECT_EQ(rows(s), (std::vector<std::string>{"1 " + current + " 77"})) << "the board shows the name the server keeps";
    EXPECT_EQ(mine(s), "1 " + current + " 77");
  }
  // Reopened later, the screen reads the name back from the server.
  s.close();
  s.open();
  ASSERT_TRUE(framesUntil([&] { return s.view() == View::Shown && s.shownName() == "춤의 여왕"; }));
}

TEST_F(LeaderboardTest, AServerThatIsDownGetsANoticeAndTheFramesGoOn) {
  // Stopped only after SetUp() has registered the accounts, so the player still holds a credential
  // and the failure comes from the connection, not from being signed out.
  server->stop();
  engine::LogCapture log;
  LeaderboardScreen& s = openFromSettings();
  EXPECT_EQ(s.view(), View::Waiting);
  EXPECT_TRUE(s.waiting->activeSelf());
  ASSERT_TRUE(framesUntil([&] { return s.view() != View::Waiting; }));
  EXPECT_EQ(s.view(), View::Unreachable);
  EXPECT_TRUE(s.unreachable->activeSelf());
  EXPECT_FALSE(s.list->activeSelf());
  EXPECT_FALSE(s.waiting->activeSelf());
  EXPECT_GE(log.count(engine::LogLevel::Error, "the leaderboard DailyDancePoint could not be loaded"), 1);
  s.retryButton->press();
  EXPECT_EQ(s.view(), View::Waiting) << "a retry asks again";
  ASSERT_TRUE(framesUntil([&] { return s.view() != View::Waiting; }));
  EXPECT_EQ(s.view(), View::Unreachable);
  // The name cannot be saved either, and the editor says why.
  s.nameButton->press();
  s.nameInput->setText("Offline");
  s.nameSave->press();
  ASSERT_TRUE(framesUntil([&] { return s.nameState() != NameState::Saving; }));
  // Failed is a state apart from Refused: there the server answered and turned the name down, here
  // no answer came. The two have different messages.
  EXPECT_EQ(s.nameState(), NameState::Failed);
  EXPECT_EQ(s.nameMessage->text, L("Leaderboard_Name_Failed"));
}

// The score report's answer carries its reason to the main thread: the caller hears false, and the
// log says once what failed, whether the post was refused before it left or the server was gone.
TEST_F(LeaderboardTest, AFailedScoreReportAnswersFalseAndSaysWhyOnce) {
  engine::LogCapture log;
  // Empty means no answer yet, which a plain bool could not tell from the answer false. It is
  // reset before each report; a leftover answer would end the next wait at once.
  std::optional<bool> answered;
  auto report = [&] {
    answered.reset();
    game::SocialHelper::instance()->postScoreToLeaderboard(LeaderBoardCategory::TotalDancePoint, 512,
                                                           [&](bool ok) { answered = ok; });
    return framesUntil([&] { return answered.has_value(); });
  };
  ASSERT_TRUE(report());
  EXPECT_TRUE(*answered);
  EXPECT_EQ(log.count(engine::LogLevel::Error, "leaderboard post"), 0);

  server->stop();
  ASSERT_TRUE(report());
  EXPECT_FALSE(*answered);
  EXPECT_EQ(log.count(engine::LogLevel::Error, "leaderboard post to TotalDancePoint failed: "), 1);

  // The server is still down here, yet the reason logged is the missing credential: that is
  // checked before anything is sent. The log is not cleared between the steps, but the two
  // failures have different wording, so each count stays at 1.
  player->setCredential(std::nullopt);
  ASSERT_TRUE(report());
  EXPECT_FALSE(*answered);
  EXPECT_EQ(log.count(engine::LogLevel::Error, "leaderboard post failed: not signed in"), 1);
}

TEST_F(LeaderboardTest, EscapeClosesTheScreenBeforeTheBackKeyChainSeesIt) {
  LeaderboardScreen& s = openFromSettings();
  shown();
  ASSERT_EQ(game::Popup::instance->GetPopupCount(), 1) << "the settings popup under the screen";
  // With the editor open there are three layers: the name editor, the leaderboard screen and the
  // settings popup. Each back key below must take away exactly one, from the top down.
  s.nameButton->press();
  backKey();
  EXPECT_TRUE(s.isOpen()) << "the first press closes the name editor only";
  EXPECT_FALSE(s.nameEditor->activeSelf());
  backKey();
  EXPECT_FALSE(s.isOpen());
  EXPECT_EQ(game::Popup::instance->GetPopupCount(), 1) << "the settings popup is still open: the key went no further";
  EXPECT_FALSE(board().isExit) << "and no exit question";
  backKey();
  EXPECT_EQ(game::Popup::instance->GetPopupCount(), 0) << "the next press reaches the chain";
  // The close button closes it too.
  s.open();
  s.closeButton->press();
  EXPECT_FALSE(s.isOpen());
}

// Against a scripted server: what the screen asks for and how it waits.
class LeaderboardScriptedTest : public test::BoardSceneFixture {
 protected:
  void SetUp() override {
    findings->playData = game::UserData{};
    findings->userCode = "ABCDEFGHJK";
    startScene();
    scripted.server->setCredential(game::DeviceCredential{test::ScriptedGameServer::kAccount, test::ScriptedGameServer::kSecret});
    game::FireBaseHelper::instance()->setServer(scripted.server);
    scripted.routes["/leaderboard/DailyDancePoint"] = [](const engine::net::HttpRequest&) {
      return std::optional<engine::net::HttpResponse>();  // held: answered by the test
    };
    // The profile is answered at once with no name set, so the daily board's request is the one
    // left waiting for the test.
    scripted.routes["/profile"] = [](const engine::net::HttpRequest&) {
      return std::optional(test::ScriptedGameServer::reply(200, R"({"displayName": null})"));
    };
    frames(2);
  }
  test::ScriptedGameServer scripted;
};

TEST_F(LeaderboardScriptedTest, TheScreenWaitsForEachAnswerAndAsksForTheWindowShown) {
  LeaderboardScreen& s = *LeaderboardScreen::instance;
  game::SocialHelper::instance()->showLeaderboard();
  auto* open = scripted.transport->open("/leaderboard/DailyDancePoint");
  ASSERT_NE(open, nullptr);
  EXPECT_NE(open->request.url.find("?window=day&limit=10"), std::string::npos);
  frames(30);
  EXPECT_EQ(s.view(), View::Waiting) << "half a second without an answer";
  EXPECT_TRUE(s.waiting->activeSelf());
  // Status 0 is this table's mark for a connection that failed, not an HTTP status; the loop calls
  // fail() for it. The third body is valid JSON with status 200, but its rank is a string, and it
  // must count as unreachable too. The good board has to stay last: the loop presses retry, and so
  // gets a new request to answer, only after an unreachable one.
  const struct {
    const char* name;
    long status;
    std::string body;
    View view;
  } answers[] = {
      {"refused", 0, "", View::Unreachable},
      {"an error status", 503, R"({"error": "the database is away"})", View::Unreachable},
      {"not a board", 200, R"({"entries": [{"rank": "one"}]})", View::Unreachable},
      {"a board", 200, R"({"entries": [{"rank": 1, "displayName": "A", "value": 9223372036854775807}], "me": null})", View::Shown},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.name);
    ASSERT_NE(open, nullptr);
    if (a.status == 0) {
      engine::net::ScriptedTransport::fail(*open, "Failed to connect: Connection refused");
    } else {
      engine::net::ScriptedTransport::answer(*open, a.status, a.body);
    }
    frames(1);
    EXPECT_EQ(s.view(), a.view);
    if (a.view == View::Unreachable) {
      // Clearing the list leaves `open` pointing at a request that is gone. It is set again from
      // the retry's request before the next case uses it, and the cleared list makes sure that the
      // request found is the new one.
      scripted.transport->sent.clear();
      s.retryButton->press();
      open = scripted.transport->open("/leaderboard/DailyDancePoint");
    }
  }
  // The largest 64-bit signed value. A double holds 53 significant bits and would turn it into
  // 9,223,372,036,854,775,808, so the last digit proves that the value stays an integer from
  // parsing to display.
  ASSERT_EQ(s.rows[0].value->text, "9,223,372,036,854,775,807");
  EXPECT_EQ(s.rows[0].name->text, "A");
  EXPECT_TRUE(s.notRankedText->object().activeSelf());

  // All time, then another board: each asks for its own window, and a late answer of a board
  // left behind changes nothing.
  scripted.transport->sent.clear();
  s.allTimeButton->press();
  auto* allTime = scripted.transport->open("/leaderboard/DailyDancePoint");
  ASSERT_NE(allTime, nullptr);
  EXPECT_NE(allTime->request.url.find("?window=all&limit=10"), std::string::npos);
  const auto allTimeTask = allTime->task;  // the list of requests grows below
  EXPECT_EQ(s.view(), View::Waiting);
  scripted.routes["/leaderboard/TotalDancePoint"] = [](const engine::net::HttpRequest&) {
    return std::optional(test::ScriptedGameServer::reply(200, R"({"entries": [], "me": null})"));
  };
  s.tabs[1]->press();
  frames(1);
  EXPECT_EQ(s.category(), LeaderBoardCategory::TotalDancePoint);
  auto totals = scripted.transport->find("/leaderboard/TotalDancePoint");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_NE(totals[0]->request.url.find("?window=all&limit=10"), std::string::npos);
  EXPECT_EQ(s.view(), View::Shown) << "the scripted server answers the total at once";
  EXPECT_TRUE(allTimeTask->isCanceled()) << "the request left behind was dropped";
  EXPECT_TRUE(s.emptyText->object().activeSelf());
}

}  // namespace

namespace {

// On the phone the same game lines report to the games service's own leaderboards.
class LeaderboardPhoneTest : public test::BoardSceneFixture {};

TEST_F(LeaderboardPhoneTest, ANewGameReportsToTheServicesThreeLeaderboards) {
  findings->playData = game::UserData{};
  startScene();
  // On Android the reports and the ranking button go to the games service set below, so this test
  // sets up no game server at all.
  engine().platform().kind = engine::RuntimePlatform::Android;
  auto service = std::make_shared<test::ScriptedGamesService>();
  game::SocialHelper::instance()->setService(service);
  frames(2);
  // Start values that make the expected numbers plain: 4096 is the lowest score that counts twice,
  // so the gain is 8192, the total 100 + 8192 = 8292, and day 41 becomes 42.
  board().userData.dancePoint = 100;
  board().userData.day = 41;
  board().score = 4096;
  board().scoreManager()->setScore(4096);
  board().ScoreToDancePoint();
  board().tryAgain();
  using Ids = game::GooglePlayGameServicesIDs;
  // No frame has been stepped since the two calls, so the three reports must have been made inside
  // them, in the order daily gain, total, day.
  ASSERT_EQ(service->reported.size(), 3u);
  EXPECT_EQ(service->reported[0].leaderboardId, Ids::leaderboard_daily_dance_point);
  EXPECT_EQ(service->reported[0].score, 8192) << "the gain of a doubled score";
  EXPECT_EQ(service->reported[1].leaderboardId, Ids::leaderboard_total_dance_point);
  EXPECT_EQ(service->reported[1].score, 100 + 8192);
  EXPECT_EQ(service->reported[2].leaderboardId, Ids::leaderboard_total_business_day);
  EXPECT_EQ(service->reported[2].score, 42) << "the day after the increase";
  frames(3);
  EXPECT_EQ(service->pending(), 0u) << "answered, and nobody waited";
  // The settings' ranking button opens the service's own screen, not ours.
  board().settingButton->press();
  game::Popup::instance->_sRanking->press();
  EXPECT_EQ(service->screens, 1);
  EXPECT_FALSE(LeaderboardScreen::instance->isOpen());
}

}  // namespace
