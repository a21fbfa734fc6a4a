// The developer test console run as its headless run does: every call once, in order, through
// the game's own services, each report written to the log and the log printed; on the desktop
// path and on the phones' path with scripted services (a refused sign-in, a cancelled video), with
// the server down for the cloud load, and with a call that never reports.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "game/scenes/ConsoleScene.h"
#include "game/services/AdsManager.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/SocialHelper.h"
#include "tests/support/ScriptedAdNetwork.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/ScriptedGamesService.h"
#include "tests/support/TempFolder.h"

namespace {

using Call = game::TestConsole::Call;

class ConsoleTest : public ::testing::Test {
 public:
  void open(engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop) {
    // The daily board as our server answers it, unless a case replaces the route.
    if (!server.routes.count("/leaderboard/DailyDancePoint")) {
      server.routes["/leaderboard/DailyDancePoint"] = [](const engine::net::HttpRequest&) {
        return std::optional(test::ScriptedGameServer::reply(200, R"({"entries": [], "me": null})"));
      };
    }
    mEngine.reset();  // the last run's services go with it
    mEngine = std::make_unique<engine::Engine>(engine::EngineConfig{platform});
    mEngine->platform().deviceName = "Dev.Box#1";
    mPrefs = std::make_shared<engine::Preferences>(mFolder.path());
    ASSERT_TRUE(mPrefs->open().isOk());
    mEngine->setPreferences(mPrefs);
    server.server->dataFolder = mFolder.path();
    game::FireBaseHelper::instance()->setServer(server.server);
    game::FireBaseHelper::instance()->setDataFolder(mFolder.path());
    if (platform != engine::RuntimePlatform::Desktop) {
      games = std::make_shared<test::ScriptedGamesService>();
      game::SocialHelper::instance()->setService(games);
      ads = std::make_shared<test::ScriptedAdNetwork>();
      game::AdsManager::instance()->useNetwork(ads);
    }
    game::ConsoleOptions options;
    options.edtorLanguage = game::DeviceLanguage::English;
    options.quitWhenDone = true;
    game::registerConsoleScene(mEngine->world(), options);
    mEngine->world().loadScene(game::kConsoleScene);
  }
  ~ConsoleTest() override { mEngine.reset(); }

  game::TestConsole& console() { return *mEngine->world().findObjectOfType<game::TestConsole>(); }

  // Steps frames until the console quits (at most its every call's bound), running `beforeFrame`
  // before each; returns the exit code, with what it printed in `printed`.
  int run(const std::function<void()>& beforeFrame = {}) {
    const int bound = static_cast<int>(game::TestConsole::allCalls().size() * (game::TestConsole::kReportSeconds + 1) * 60);
    testing::internal::CaptureStdout();
    for (int i = 0; i < bound && !mEngine->platform().quitRequested(); ++i) {
      if (beforeFrame) beforeFrame();
      mEngine->runFrame();
    }
    printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mEngine->platform().quitRequested()) << "the console ends by itself";
    return mEngine->platform().exitCode();
  }

  // What a call reported (its lines after "asked"), joined; and whether one of them was a failure.
  std::string reported(Call call) const {
    std::string text;
    for (const auto& e : mEngine->world().findObjectOfType<game::TestConsole>()->log()) {
      if (e.call == call && !e.asked) {
        const std::string line = e.text.substr(e.text.find("] ") + 2);  // after the stamp
        text += (text.empty() ? "" : " | ") + line.substr(line.find(": ") + 2);  // and the call's name
      }
    }
    return text;
  }
  bool failed(Call call) const {
    for (const auto& e : mEngine->world().findObjectOfType<game::TestConsole>()->log()) {
      if (e.call == call && e.failure) return true;
    }
    return false;
  }
  bool asked(Call call) const {
    for (const auto& e : mEngine->world().findObjectOfType<game::TestConsole>()->log()) {
      if (e.call == call && e.asked) return true;
    }
    return false;
  }

  test::TempFolder mFolder;
  std::shared_ptr<engine::Preferences> mPrefs;
  std::unique_ptr<engine::Engine> mEngine;
  test::ScriptedGameServer server;
  std::shared_ptr<test::ScriptedGamesService> games;
  std::shared_ptr<test::ScriptedAdNetwork> ads;
  std::string printed;
  bool closed = false;
  bool interstitialLoaded = false;
  int framesSinceAsked = 0;
};

TEST_F(ConsoleTest, DesktopRunsEveryCallInOrderAndPrintsEachReport) {
  open();
  EXPECT_EQ(run(), 0);
  const game::TestConsole& c = console();
  EXPECT_TRUE(c.ranAll());
  EXPECT_EQ(c.unreported(), 0);

  // Each call is asked once, in the order of the table, and reports before the next is asked.
  std::vector<Call> order;
  for (const auto& e : c.log()) {
    if (e.asked) order.push_back(e.call);
  }
  EXPECT_EQ(order, game::TestConsole::allCalls());
  for (size_t i = 1; i < c.log().size(); ++i) {
    EXPECT_GE(c.log()[i].frame, c.log()[i - 1].frame) << "stamps grow";
    if (c.log()[i].asked) {
      EXPECT_FALSE(c.log()[i - 1].asked) << "a report before the next call";
    }
  }

  struct Expect {
    Call call;
    std::string text;
    bool failure;
  };
  for (const Expect& x : {
           Expect{Call::SignIn, "games service signed in (Dev_Box_1) | cloud account signed in (" +
                                    std::string(test::ScriptedGameServer::kAccount) + ") | user code ABCDEFGHJK", false},
           Expect{Call::CloudLoad, "nothing stored yet: a new record", false},
           Expect{Call::CloudSave, "nothing was loaded (the cloud holds no record): nothing written", false},
           Expect{Call::ServerTime, "synchronised: 2026-12-24 10:00:", false},
           Expect{Call::RewardedVideo, "rewarded: watched to the end", false},
           Expect{Call::Interstitial, "no ad network on this platform: nothing shown", false},
           Expect{Call::BannerShow, "the banner is showing (no ad network", false},
           Expect{Call::BannerHide, "the banner is hidden (no ad network", false},
           Expect{Call::Leaderboard, "the leaderboard screen shows the daily board", false},
       }) {
    EXPECT_NE(reported(x.call).find(x.text), std::string::npos) << game::TestConsole::buttonKey(x.call) << ": " << reported(x.call);
    EXPECT_EQ(failed(x.call), x.failure) << game::TestConsole::buttonKey(x.call);
  }
  // An empty cloud stays empty: no default record is written over the account.
  EXPECT_EQ(server.count("PUT", "/db/Dummy-PlayData/ABCDEFGHJK"), 0) << server.transport->sent.size();

  // The printed log is the log, line by line, and its last line counts the reports.
  std::string expected;
  for (const auto& e : c.log()) expected += e.text + "\n";
  const size_t n = game::TestConsole::allCalls().size();
  EXPECT_EQ(printed, expected + std::to_string(n) + " of " + std::to_string(n) + " calls reported.\n");
}

TEST_F(ConsoleTest, ReportsOfTheScriptedPhoneServicesAndADownServer) {
  struct Case {
    const char* name;
    engine::RuntimePlatform platform;
    std::function<void(ConsoleTest&)> script;
    std::function<void(ConsoleTest&)> beforeFrame;
    std::vector<std::pair<Call, std::string>> expected;
  };
  const std::vector<Case> cases = {
      {"refused sign-in", engine::RuntimePlatform::Android,
       [](ConsoleTest& t) { t.games->signIns.push_back({test::ScriptedGamesService::Outcome::Refused, 3}); },
       {},
       {{Call::SignIn, "the games service refused the sign-in"},
        {Call::CloudLoad, "sign in first: there is no user code yet"},
        {Call::CloudSave, "load first"}}},
      {"video closed before the end", engine::RuntimePlatform::Android, {},
       [](ConsoleTest& t) {
         // The network has a video ready; once it is shown, the player closes it unrewarded.
         if (!t.ads->rewarded.loaded && t.ads->rewarded.shows == 0) t.ads->rewarded.finishLoad();
         if (t.ads->rewarded.shows == 1 && !t.closed) {
           t.closed = true;
           t.ads->rewarded.open();
           t.ads->rewarded.close();
         }
       },
       {{Call::RewardedVideo, "cancelled: closed before the end"},
        {Call::Interstitial, "none was loaded: nothing shown"},
        {Call::BannerShow, "the banner is showing"},
        {Call::Leaderboard, "the games service's leaderboard screen was opened"}}},
      {"an interstitial that loads during the wait", engine::RuntimePlatform::Android, {},
       [](ConsoleTest& t) {
         // Loaded a second after the console asked for it: the report waits for the show.
         if (t.asked(Call::Interstitial) && !t.interstitialLoaded && ++t.framesSinceAsked == 60) {
           t.interstitialLoaded = true;
           t.ads->interstitialLoaded();
         }
       },
       {{Call::Interstitial, "one was loaded: shown"}}},
      {"a record in the cloud goes back unchanged", engine::RuntimePlatform::Desktop,
       [](ConsoleTest& t) {
         game::UserData stored;
         stored.day = 42;
         stored.dancePoint = 1234;
         stored.makeChecksum();
         const std::string json = stored.toJson();
         t.server.routes["/db/Dummy-PlayData/ABCDEFGHJK"] = [json](const engine::net::HttpRequest& r) {
           return std::optional(test::ScriptedGameServer::reply(200, r.method == "PUT" ? r.body : json));
         };
       },
       {},
       {{Call::CloudLoad, "day 42"}, {Call::CloudSave, "saved the loaded record back"}}},
      {"server down for the cloud load", engine::RuntimePlatform::Desktop,
       [](ConsoleTest& t) {
         t.server.routes["/db/Dummy-PlayData/ABCDEFGHJK"] = [](const engine::net::HttpRequest&) {
           return std::optional(test::ScriptedGameServer::refused());
         };
         t.server.routes["/leaderboard/DailyDancePoint"] = [](const engine::net::HttpRequest&) {
           return std::optional(test::ScriptedGameServer::refused());
         };
       },
       {},
       {{Call::SignIn, "user code ABCDEFGHJK"},
        {Call::CloudLoad, "failed: the cloud could not be read"},
        {Call::CloudSave, "load first"},
        {Call::ServerTime, "synchronised"},
        {Call::Leaderboard, "the leaderboard screen opened: the server cannot be reached"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reset();
    closed = false;
    interstitialLoaded = false;
    framesSinceAsked = 0;
    open(c.platform);
    if (c.script) c.script(*this);
    EXPECT_EQ(run([&] {
                if (c.beforeFrame) c.beforeFrame(*this);
              }),
              0)
        << "every call reported, failures included";
    for (const auto& [call, text] : c.expected) {
      EXPECT_NE(reported(call).find(text), std::string::npos) << game::TestConsole::buttonKey(call) << ": " << reported(call);
    }
  }
  EXPECT_EQ(games->screens, 1) << "the phones' leaderboard screen is the service's";
}

TEST_F(ConsoleTest, ACallThatNeverReportsIsBoundedAndFailsTheRun) {
  server.routes["/date"] = [](const engine::net::HttpRequest&) { return std::optional<engine::net::HttpResponse>(); };
  open();
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(console().unreported(), 1);
  EXPECT_EQ(reported(Call::ServerTime), "no report within 20 s");
  EXPECT_TRUE(failed(Call::ServerTime));
  EXPECT_TRUE(asked(Call::Leaderboard)) << "the calls after it still run";
  EXPECT_NE(printed.find("8 of 9 calls reported."), std::string::npos) << printed;
}

TEST_F(ConsoleTest, TheBackKeyLeavesTheConsole) {
  open();
  mEngine->runFrames(2);
  ASSERT_FALSE(mEngine->platform().quitRequested());
  mEngine->input().queueKey(engine::Key::Escape, true);
  mEngine->runFrames(1);
  EXPECT_TRUE(mEngine->platform().quitRequested());
  EXPECT_EQ(mEngine->platform().exitCode(), 0);
}

}  // namespace
