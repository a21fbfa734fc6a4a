// Every text of the leaderboard screen fits its box in English and Korean, in a phone-shaped and
// in a wide window: each board with long names and the largest values, the empty board, the
// waiting and unreachable states and the name editor with each of its messages.
#include <gtest/gtest.h>

#include <string>

#include "game/services/StartupFindings.h"
#include "game/services/FireBaseHelper.h"
#include "game/ui/LeaderboardScreen.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/window/BoardWindowFixture.h"

namespace {

using View = game::LeaderboardScreen::View;

// Runs the leaderboard screen against a scripted server whose routes the test replaces between
// steps, which is how one test walks through all the states.
class LeaderboardTextsTest : public test::BoardWindowFixture {
 protected:
  void SetUp() override {
    findings->userCode = "ABCDEFGHJK";
    openBoardWindow();
    // A skip or fatal failure inside openBoardWindow returns from that call only, so it is checked
    // here before anything uses the window.
    if (IsSkipped() || HasFatalFailure()) return;
    server.server->setCredential(game::DeviceCredential{test::ScriptedGameServer::kAccount, test::ScriptedGameServer::kSecret});
    game::FireBaseHelper::instance()->setServer(server.server);
    drawFrames(2);
  }

  // Gives all three boards the same reply, replacing any earlier one. The body is captured by
  // value because the handlers outlive the argument, which may be a temporary.
  void answerBoards(const std::string& body) {
    for (const char* board : {"/leaderboard/DailyDancePoint", "/leaderboard/TotalDancePoint", "/leaderboard/TotalBusinessDay"}) {
      server.routes[board] = [body](const engine::net::HttpRequest&) {
        return std::optional(test::ScriptedGameServer::reply(200, body));
      };
    }
  }

  test::ScriptedGameServer server;
};

TEST_P(LeaderboardTextsTest, EveryStateFits) {
  nlohmann::json entries = nlohmann::json::array();
  const char* names[] = {"Dancing Queen of the Night Club", "춤추는 곰과 함께하는 밤의 클럽 댄서들", "Player ABCD"};
  for (int i = 0; i < game::LeaderboardScreen::kRows; ++i) {
    // Values count down from the largest signed 64-bit number, and the names repeat every three
    // rows, so row 3 has the first name again.
    entries.push_back({{"rank", 1000000 + i}, {"displayName", names[i % 3]}, {"value", 9223372036854775807LL - i}});
  }
  // Puts a one-digit rank above the seven-digit ones.
  entries[0]["rank"] = 1;
  server.routes["/profile"] = [](const engine::net::HttpRequest&) {
    return std::optional(test::ScriptedGameServer::reply(200, R"({"displayName": "Dancing Queen of the Night Club"})"));
  };
  // The JSON library turns a list of pairs that each start with a string into an object, so `me`
  // becomes an object with a rank and a value.
  answerBoards(nlohmann::json{{"entries", entries}, {"me", {{"rank", 9999999}, {"value", 9223372036854775807LL}}}}.dump());
  game::LeaderboardScreen& s = *game::LeaderboardScreen::instance;
  s.open();
  drawFrames(1);
  ASSERT_EQ(s.view(), View::Shown);
  EXPECT_EQ(overflowing(), "") << "the daily board, today";
  s.allTimeButton->press();
  EXPECT_EQ(overflowing(), "") << "all time";
  for (auto& tab : s.tabs) {
    tab->press();
    EXPECT_EQ(overflowing(), "") << "each board";
  }
  answerBoards(R"({"entries": [], "me": null})");
  s.tabs[0]->press();
  EXPECT_EQ(overflowing(), "") << "an empty board, not ranked";

  // An empty optional leaves the request unanswered, which holds the screen in Waiting until the
  // request is failed by hand below.
  server.routes["/leaderboard/DailyDancePoint"] = [](const engine::net::HttpRequest&) {
    return std::optional<engine::net::HttpResponse>();
  };
  s.retry();
  EXPECT_EQ(s.view(), View::Waiting);
  EXPECT_EQ(overflowing(), "") << "waiting";
  // The request must still be open here, as the result is dereferenced. The screen is checked for
  // the failure after one more frame.
  engine::net::ScriptedTransport::fail(*server.transport->open("/leaderboard/DailyDancePoint"), "Connection refused");
  drawFrames(1);
  EXPECT_EQ(s.view(), View::Unreachable);
  EXPECT_EQ(overflowing(), "") << "unreachable";

  s.nameButton->press();
  EXPECT_EQ(overflowing(), "") << "the name editor";
  // One refusal and one server error, both answered on the path that gave the name earlier. The
  // handler captures `status` by value, since it outlives the loop pass.
  for (long status : {400L, 503L}) {
    server.routes["/profile"] = [status](const engine::net::HttpRequest&) {
      return std::optional(test::ScriptedGameServer::reply(status, R"({"error": "no"})"));
    };
    s.nameSave->press();
    drawFrames(1);
    // Shows that the reply has arrived; otherwise the fit check would measure the plain editor
    // without a message.
    EXPECT_NE(s.nameState(), game::LeaderboardScreen::NameState::Editing);
    EXPECT_EQ(overflowing(), "") << "the editor's message after status " << status;
    s.nameInput->setText("x");
  }
}

// Runs the whole walk once for each window shape, with the shape's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Windows, LeaderboardTextsTest,
                         test::everyWindowShape(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
