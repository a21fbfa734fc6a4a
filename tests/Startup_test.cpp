// The start-up scene against a scripted server: the six stages, the failure notices and the
// version gate, stepped frame by frame.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Controls.h"
#include "game/board/MetroGame.h"
#include "game/scenes/MetropolisScene.h"
#include "game/scenes/SplashScene.h"
#include "game/scenes/StartupScene.h"
#include "game/services/FacebookHelper.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/services/SocialHelper.h"
#include "game/services/StartupFindings.h"
#include "game/ui/Popup.h"
#include "support/BoardSceneFixture.h"
#include "tests/support/ScriptedGamesService.h"
#include "support/ScriptedAnalytics.h"
#include "support/ScriptedGameServer.h"

namespace {

// The phones' hosted account service, answering at once or refusing.
class ScriptedAuthentication : public game::CloudAuthentication {
 public:
  // Read on each sign-in, so a test can set it at any point before the attempt it should affect.
  bool refuse = false;
  std::vector<std::string> codes;
  // The code is recorded before the outcome is chosen, so refused attempts appear in codes too.
  // The task is already completed or failed when it is returned, so no later frame has to finish
  // it.
  std::shared_ptr<engine::Task<std::string>> signInWithCredential(const std::string& code) override {
    codes.push_back(code);
    auto t = engine::makeTask<std::string>();
    // The Android test looks for this text in the log, which shows that the service's own error is
    // passed on.
    if (refuse) t->setError("INVALID_CREDENTIAL");
    else t->setResult("android-user-7");
    return t;
  }
  void signOut() override { signedOut = true; }
  void updateEmail(const std::string& email) override { emails.push_back(email); }
  void updateDisplayName(const std::string& name) override { names.push_back(name); }
  std::vector<std::string> emails, names;
  std::string currentUser() const override { return "android-user-7"; }
  std::string displayName() const override { return "Player Seven"; }
  bool signedOut = false;
};

using test::ScriptedGameServer;

// One temporary folder, scripted server and findings object serve the whole test, while start()
// and stop() replace the engine and preferences around them. Calling them in turn therefore acts
// as an application restart: files, server nodes, routes and request counts survive unless the
// test clears them.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() = default;
  // Runs stop() even when an ASSERT has left the test early. A second stop() after the test's own
  // one does nothing, because the preferences pointer is null by then.
  ~StartupTest() override { stop(); }

  // Everything the scenes read is in place before the start-up scene is loaded: opened
  // preferences, the scripted server and the data folder. No frame runs here, so a test can still
  // swap services or set callbacks between start() and its first frame. A failed ASSERT in here
  // leaves only this method, not the calling test.
  void start(bool confirmAtOnce = true, engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop) {
    mEngine = std::make_unique<engine::Engine>();
    mEngine->platform().kind = platform;
    mPrefs = std::make_shared<engine::Preferences>(mFolder.path());
    ASSERT_TRUE(mPrefs->open().isOk());
    mEngine->setPreferences(mPrefs);
    // The server object and the helper get the same folder as the preferences, so stored accounts
    // and set-aside files all land where the tests search for them.
    server.server->dataFolder = mFolder.path();
    game::FireBaseHelper::instance()->setServer(server.server);
    game::FireBaseHelper::instance()->setDataFolder(mFolder.path());
    game::MetropolisOptions board;
    board.edtorLanguage = game::DeviceLanguage::English;
    board.findings = findings;
    game::registerMetropolisScene(mEngine->world(), board);
    game::StartupOptions options;
    options.edtorLanguage = game::DeviceLanguage::English;
    // With true a notice needs no key press, so a failing start can run through to its quit. With
    // false the popup stays until the test presses its button.
    options.confirmNoticesAtOnce = confirmAtOnce;
    options.findings = findings;
    game::registerStartupScene(mEngine->world(), options);
    // Comes last because both scenes must be registered and the options filled in first.
    mEngine->world().loadScene(game::kStartupScene);
  }
  // Flushes before the pointers are dropped, so the next start() on the same folder reads what
  // this run stored.
  void stop() {
    if (mPrefs) {
      EXPECT_TRUE(mPrefs->flush().isOk());
    }
    mEngine.reset();
    mPrefs.reset();
  }
  // Steps frames until the board scene runs or the application quits (at most `limit`).
  void runStartup(int limit = 3000) {
    // The conditions are tested before each frame, so nothing runs past the moment the board opens
    // or the quit is requested. Reaching the limit is not reported here, so callers must check
    // onBoard() or quit() themselves.
    for (int i = 0; i < limit && !quit() && !onBoard(); ++i) mEngine->runFrame();
  }
  // The instance is tested first because there may be no board object yet. The board counts as
  // reached only once it also has its user data.
  bool onBoard() const { return game::MetroGame::instance && game::MetroGame::instance->hasUserData; }
  bool quit() const { return mEngine->platform().quitRequested(); }
  game::SplashScene* splash() const { return mEngine->world().findObjectOfType<game::SplashScene>(); }

  // The server and the folder are declared before the engine, so they are destroyed after it.
  ScriptedGameServer server;
  test::TempFolder mFolder;
  std::unique_ptr<engine::Engine> mEngine;
  // What the start-up finds; the board scene reads the same object.
  std::shared_ptr<game::StartupFindings> findings = std::make_shared<game::StartupFindings>();
  std::shared_ptr<engine::Preferences> mPrefs;
};

TEST_F(StartupTest, ANewPlayerIsRegisteredGetsAUserCodeAndANewRecord) {
  engine::LogCapture log;
  start();
  runStartup();
  ASSERT_TRUE(onBoard());
  EXPECT_EQ(findings->userCode, "ABCDEFGHJK");
  ASSERT_TRUE(findings->playData.has_value());
  // The cloud holds no record for this player, yet playData is set: it must equal a
  // default-constructed record exactly.
  EXPECT_EQ(findings->playData->toJson(), game::UserData{}.toJson());
  // On the desktop the top-level nodes carry the prefix "Dummy-", and the account maps to the user
  // code. The Users node below holds the reverse link, from the user code to the account under its
  // platform's key.
  const std::string session = std::string("Dummy-Sessions/") + ScriptedGameServer::kAccount;
  EXPECT_EQ(server.tree[session], "ABCDEFGHJK") << "the session is the device account, not the device's name";
  EXPECT_EQ(server.tree["Dummy-Users/ABCDEFGHJK"], (nlohmann::json{{"Dummy", ScriptedGameServer::kAccount}}));
  EXPECT_EQ(server.count("POST", "/auth/device"), 1);
  EXPECT_EQ(server.count("GET", "/generateUniqueCode"), 1);
  EXPECT_EQ(server.count("GET", "/db/Dummy-PlayData/ABCDEFGHJK"), 1);
  EXPECT_TRUE(log.contains("Generate New User: ABCDEFGHJK"));
  // The account secret travels in the Authorization header only.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(ScriptedGameServer::kSecret), std::string::npos) << line.text;
  // The URLs are checked apart from the log, since a secret in a query string would not have to
  // show up in any log line.
  for (const auto& s : server.transport->sent) EXPECT_EQ(s.request.url.find(ScriptedGameServer::kSecret), std::string::npos);

  // The next start reuses the account and the user code, and loads what the cloud holds.
  stop();
  // The checksum is made after dancePoint is set and before the record is turned into JSON, so it
  // belongs to the values that are stored.
  game::UserData saved;
  saved.dancePoint = 777;
  saved.makeChecksum();
  server.tree["Dummy-PlayData/ABCDEFGHJK"] = nlohmann::json::parse(saved.toJson());
  start();
  runStartup();
  ASSERT_TRUE(onBoard());
  // The server was not reset between the two starts, so a count that is still 1 means that the
  // second start sent no such request.
  EXPECT_EQ(server.count("POST", "/auth/device"), 1);
  EXPECT_EQ(server.count("GET", "/generateUniqueCode"), 1);
  ASSERT_TRUE(findings->playData.has_value());
  EXPECT_EQ(findings->playData->dancePoint, 777);
}

TEST_F(StartupTest, ABlankSessionNodeOrARefusedAccountStartsAfresh) {
  start();
  runStartup();
  ASSERT_TRUE(onBoard());
  stop();
  // The node exists but holds only blanks. It must not be taken as a user code, so a new code is
  // requested and the server's next one, MNPQRSTUVW, is expected.
  server.tree[std::string("Dummy-Sessions/") + ScriptedGameServer::kAccount] = "   ";
  server.nextUserCode = "MNPQRSTUVW";
  // The server no longer knows the stored account: it is set aside and a new one registered.
  server.routes["/profile"] = [](const engine::net::HttpRequest&) { return ScriptedGameServer::reply(401, R"({"error": "no"})"); };
  start();
  runStartup();
  ASSERT_TRUE(onBoard());
  EXPECT_EQ(findings->userCode, "MNPQRSTUVW");
  // One registration for each of the two starts: the first had no account and the second had its
  // stored one refused.
  EXPECT_EQ(server.count("POST", "/auth/device"), 2);
  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(mFolder.path())) {
    // rfind with position 0 can match only at the beginning, so this is a prefix test and the file
    // name may end in anything.
    keptAside |= e.path().filename().string().rfind("accounts.json.refused", 0) == 0;
  }
  EXPECT_TRUE(keptAside);
}

// Every failure row a server answer causes: its notice, and the application ending with code 1.
TEST_F(StartupTest, EachFailureShowsItsNoticeAndEndsTheStart) {
  // Builds a route that gives the same answer to every request, so retries fail as well. Status
  // and body are captured by value because the route is kept and called long after this lambda has
  // returned.
  const auto always = [](long status, std::string body) {
    return [status, body](const engine::net::HttpRequest&) { return std::optional(ScriptedGameServer::reply(status, body)); };
  };
  const auto refused = [](const engine::net::HttpRequest&) { return std::optional(ScriptedGameServer::refused()); };
  const struct {
    const char* name;
    const char* path;
    ScriptedGameServer::Route route;
    // The stage at which the splash scene must still stand after the quit.
    int stage;
    const char* notice;
    const char* countedPath;
    // The total of requests to countedPath, retries included: 1 for the health and version checks,
    // 2 for registration and the user code, 5 for the date and the record.
    int count;
  } cases[] = {
      {"health refused", "/healthz", refused, 1, "Popup_Splash_InternetFail_Title", "/healthz", 1},
      {"health 503", "/healthz", always(503, "{}"), 1, "Popup_Splash_InternetFail_Title", "/healthz", 1},
      {"health 200 but not ok", "/healthz", always(200, "<html>portal</html>"), 1, "Popup_Splash_InternetFail_Title",
       "/healthz", 1},
      {"date 500", "/date", always(500, "{}"), 2, "Popup_Splash_InternetFail_Title", "/date", 5},
      {"date not a date", "/date", always(200, "tomorrow"), 2, "Popup_Splash_InternetFail_Title", "/date", 5},
      {"version refused", "/latestVersion", refused, 3, "Popup_Splash_InternetFail_Title", "/latestVersion", 1},
      {"version empty", "/latestVersion", always(200, ""), 3, "Popup_Splash_InternetFail_Title", "/latestVersion", 1},
      {"version without separator", "/latestVersion", always(200, "1.0.0-release.4+20 false"), 3,
       "Popup_Splash_InternetFail_Title", "/latestVersion", 1},
      {"unreadable force flag", "/latestVersion", always(200, "1.0.0-release.4+30 /-/ maybe"), 3,
       "Popup_Splash_InternetFail_Title", "/latestVersion", 1},
      {"registration refused", "/auth/device", always(429, R"({"error": "slow down"})"), 4,
       "Popup_Splash_LoginFail_Title", "/auth/device", 2},
      {"empty user code", "/generateUniqueCode", always(200, ""), 4, "Popup_Splash_LoginFail_Title",
       "/generateUniqueCode", 2},
      {"record unreachable", "/db/Dummy-PlayData/ABCDEFGHJK", always(503, R"({"error": "busy"})"), 5,
       "Popup_Splash_DataLoadingFailed_Title", "/db/Dummy-PlayData/ABCDEFGHJK", 5},
      {"record not JSON", "/db/Dummy-PlayData/ABCDEFGHJK", always(200, "{oops"), 5,
       "Popup_Splash_DataLoadingFailed_Title", "/db/Dummy-PlayData/ABCDEFGHJK", 5},
  };
  // The order of the rows matters. Those before "registration refused" stop at stage 3 or earlier,
  // so no account is stored yet when that row expects two registration requests. The record rows
  // come last because they have to pass every earlier stage.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reset();
    // Set after the reset and before start(), so the failure is in place from the first request
    // on.
    server.routes[c.path] = c.route;
    engine::LogCapture log;
    start();
    runStartup();
    EXPECT_FALSE(onBoard());
    ASSERT_TRUE(quit());
    EXPECT_EQ(mEngine->platform().exitCode(), 1);
    ASSERT_NE(splash(), nullptr);
    EXPECT_EQ(splash()->stage(), c.stage);
    EXPECT_TRUE(log.contains(std::string("start-up notice: ") + c.notice));
    int sent = 0;
    // The comparison adds 1 or 0. It looks at the path alone, so requests of any method are
    // counted.
    for (const auto& s : server.transport->sent) sent += ScriptedGameServer::pathOf(s.request.url) == c.countedPath;
    EXPECT_EQ(sent, c.count);
    stop();
  }
}

// The cases lie on both sides of build 20: 19 and 20 raise no notice, 21 does. The force flag
// matters only for a newer build, so "+19 /-/ TRUE" still opens the board. The spaces around the
// separator are optional, and the flag may be in capitals.
TEST_F(StartupTest, TheVersionGate) {
  const struct {
    const char* answer;
    bool notice;
    // False only where a newer build comes with a true flag. A newer build with false shows its
    // notice and then lets the player in.
    bool boardOpens;
  } cases[] = {
      {"1.0.0-release.4+20/-/false", false, true},
      {"1.0.0-release.4+19 /-/ TRUE", false, true},
      {"  garbage /-/ true ", false, true},  // no readable version: build 0
      {"1.0.0-release.4+21 /-/ false", true, true},
      {"1.0.0-release.4+21 /-/ true", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    server.reset();
    server.latestVersion = c.answer;
    engine::LogCapture log;
    start();
    std::vector<std::string> handed;
    // Must follow start(), which creates a new engine and with it a new platform object. The list
    // is captured by reference, and stop() drops the engine before the list goes out of scope.
    mEngine->platform().linkOpener = [&handed](const std::string& url) {
      handed.push_back(url);
      return true;
    };
    runStartup();
    EXPECT_EQ(log.contains("start-up notice: Popup_Splash_UpdateNotice_Tiitle"), c.notice);
    EXPECT_EQ(onBoard(), c.boardOpens);
    if (!c.boardOpens) {
      // Two records are compared: the platform's own list holds the store page, while the opener
      // is handed the download page.
      ASSERT_EQ(mEngine->platform().openedUrls().size(), 1u);
      EXPECT_EQ(mEngine->platform().openedUrls()[0], game::SplashScene::storeWebPage);
      // The desktop gets the game's own download page, not a phone store.
      EXPECT_EQ(handed, std::vector<std::string>{game::SplashScene::kDownloadPage});
      EXPECT_TRUE(quit());
    } else {
      // The optional notice is confirmed at once as well, and that must not open a link.
      EXPECT_TRUE(handed.empty());
    }
    stop();
  }
}

TEST_F(StartupTest, ANoticeWaitsForItsConfirmWithTheBarHeld) {
  server.routes["/latestVersion"] = [](const engine::net::HttpRequest&) { return std::optional(ScriptedGameServer::refused()); };
  start(false);
  // The notice blocks both ways out of the loop, so this runs the full 600 frames and leaves the
  // bar time to come to rest.
  runStartup(600);
  ASSERT_FALSE(quit()) << "in the window the player confirms the notice";
  ASSERT_NE(game::Popup::instance.get(), nullptr);
  const game::PopupItem* top = game::Popup::instance->top();
  ASSERT_NE(top, nullptr);
  const float bar = splash()->loadingBar->value();
  // 6/15, or 0.4, is the bar's target in stage 3. A failed stage must not push the bar beyond it.
  EXPECT_LE(bar, 6.0f / 15.0f);
  mEngine->runFrames(60);
  // An exact comparison on purpose: over 60 more frames the bar may not creep at all while the
  // notice is up.
  EXPECT_EQ(splash()->loadingBar->value(), bar);
  EXPECT_EQ(splash()->stage(), 3);
  game::Popup::instance->_nConfirm->press();
  // The quit is checked after one more frame, which gives the press time to be handled.
  mEngine->runFrame();
  EXPECT_TRUE(quit());
  EXPECT_EQ(mEngine->platform().exitCode(), 1);
}

TEST_F(StartupTest, AHeldStageKeepsTheBarAtItsTargetAndTheBarStillAnimatesAfterAQuickOne) {
  std::vector<engine::net::ScriptedTransport::Sent*> held;
  // An empty optional leaves the request unanswered, unlike a refusal, which ends it. The request
  // stays open in the transport until the test answers it.
  server.routes["/latestVersion"] = [](const engine::net::HttpRequest&) { return std::optional<engine::net::HttpResponse>(); };
  start();
  for (int i = 0; i < 600; ++i) mEngine->runFrame();
  ASSERT_EQ(splash()->stage(), 3);
  // The two checks together mean that the bar has come within 0.01 of 0.4 and has not gone over
  // it.
  EXPECT_NEAR(splash()->loadingBar->value(), 6.0f / 15.0f, 0.01f);
  EXPECT_LE(splash()->loadingBar->value(), 6.0f / 15.0f);
  auto* open = server.transport->open("/latestVersion");
  ASSERT_NE(open, nullptr);
  // Build 20 with a false flag passes the version gate without a notice, so only the late answer
  // decides whether the start goes on.
  engine::net::ScriptedTransport::answer(*open, 200, "1.0.0-release.4+20 /-/ false");
  runStartup();
  EXPECT_TRUE(onBoard());
}

TEST_F(StartupTest, ACloudNodeThatIsNoRecordIsKeptAndCountsAsAbsent) {
  // Valid JSON with fields of the wrong type: text for a number, and a number for the grid. It
  // therefore gets past the JSON parser and has to be rejected as a record.
  server.tree["Dummy-PlayData/ABCDEFGHJK"] = nlohmann::json{{"dancePoint", "lots"}, {"grid", 7}};
  engine::LogCapture log;
  start();
  runStartup();
  ASSERT_TRUE(onBoard()) << "an unreadable cloud copy must not lock the player out";
  EXPECT_FALSE(findings->playData.has_value());
  // A node that was read but is no record leaves cloud writes allowed. A record that cannot be
  // fetched is a different case and ends the start with a notice.
  EXPECT_TRUE(findings->cloudWritesAllowed());
  EXPECT_EQ(log.count(engine::LogLevel::Error, "cannot be read"), 1);
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(mFolder.path())) {
    kept += e.path().filename().string().rfind("cloud-record-unreadable-", 0) == 0;
  }
  EXPECT_EQ(kept, 1);
  // The next online save replaces the node with a whole record.
  std::optional<bool> saved;
  // The optional tells "no answer yet" from "failed": the loop below waits for a value of either
  // kind, and only then is it compared with true.
  game::MetroGame::instance->SaveData(true, [&](bool ok) { saved = ok; });
  for (int i = 0; i < 10 && !saved; ++i) mEngine->runFrame();
  EXPECT_EQ(saved, true);
  // Reading the node back as a record shows that the whole node was replaced, not merely some of
  // its fields.
  EXPECT_TRUE(game::UserData::fromJson(server.tree["Dummy-PlayData/ABCDEFGHJK"].dump()).isOk());
}

TEST_F(StartupTest, AnAnswerThatIsNoRecordIsReadAgainAndNeverReplacesTheCloudRecord) {
  game::UserData real;
  real.celebrity = 4321;
  real.makeChecksum();
  server.tree["Dummy-PlayData/ABCDEFGHJK"] = nlohmann::json::parse(real.toJson());
  // An array, an object with a wrongly typed field and a bare number. All three parse as JSON, so
  // only the check for a record can turn them down.
  for (const char* garbage : {"[1,2]", R"({"celebrity":"x"})", "7"}) {
    SCOPED_TRACE(garbage);
    // The findings outlive a restart, so the record from the previous pass would otherwise satisfy
    // the checks below.
    findings->playData.reset();
    int reads = 0;
    server.routes["/db/Dummy-PlayData/ABCDEFGHJK"] = [&, garbage](const engine::net::HttpRequest& r) {
      // Writes really reach the tree. If the start-up answered the damaged read by saving a fresh
      // record, the later reads would return that one and the check for 4321 would fail.
      if (r.method != "GET") {
        server.tree["Dummy-PlayData/ABCDEFGHJK"] = nlohmann::json::parse(r.body);
        return std::optional(test::ScriptedGameServer::reply(200, r.body));
      }
      // The first answer is damaged on its way; the node itself holds the real record.
      return std::optional(test::ScriptedGameServer::reply(
          200, reads++ == 0 ? std::string(garbage) : server.tree["Dummy-PlayData/ABCDEFGHJK"].dump()));
    };
    start();
    runStartup();
    ASSERT_TRUE(onBoard());
    EXPECT_GE(reads, 2) << "the damaged answer was not read again";
    ASSERT_TRUE(findings->playData.has_value());
    EXPECT_EQ(findings->playData->celebrity, 4321);
    EXPECT_FALSE(findings->cloudCopyUnreadable);
    // The findings and the board are checked separately, because the board could still have
    // started from other data.
    EXPECT_EQ(game::MetroGame::instance->userData.celebrity, 4321);
    // The route refers to the local counter, which ends with this pass, so it must not stay
    // registered.
    server.routes.erase("/db/Dummy-PlayData/ABCDEFGHJK");
    stop();
  }
}

TEST_F(StartupTest, AReturningPlayersProfileCheckNeedsAProfile) {
  start();
  runStartup();
  ASSERT_TRUE(onBoard()) << "the first start registers the device account";
  stop();
  // The status is 200, so judging by the status alone would accept this answer. The route is set
  // only after the first start has stored an account.
  server.routes["/profile"] = [](const engine::net::HttpRequest&) {
    return std::optional(ScriptedGameServer::reply(200, "<html>a portal page</html>"));
  };
  // Opened after the first start, so only lines from the second one are counted.
  engine::LogCapture log;
  start();
  runStartup();
  EXPECT_FALSE(onBoard());
  EXPECT_GE(log.count(engine::LogLevel::Error, "the answer is not a profile"), 1);
}

TEST_F(StartupTest, AnAnalyticsServiceThatStartedItselfDoesNotHoldTheStartUp) {
  auto analytics = std::make_unique<test::ScriptedAnalytics>();
  analytics->initializedState = true;
  // Kept because ownership moves to the helper below. The pointer is valid only until the service
  // is replaced at the end of the test.
  test::ScriptedAnalytics* scripted = analytics.get();
  start();
  game::FacebookHelper::instance()->setService(std::move(analytics));
  runStartup();
  // The text after << is evaluated only on failure, so splash() is not dereferenced once the board
  // is open.
  EXPECT_TRUE(onBoard()) << "the start-up stayed in stage " << splash()->stage();
  EXPECT_EQ(scripted->starts, 0) << "a started service is not started again";
  // The helper is a singleton that outlives the test, so the desktop service is put back for the
  // tests that follow. The checks above use EXPECT, so a failed one still gets here.
  game::FacebookHelper::instance()->setService(std::make_unique<game::DesktopAnalytics>());
}

TEST_F(StartupTest, OnAndroidTheGamesServiceCodeSignsInAndThePathsHaveNoPrefix) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "the account service refuses" : "signed in");
    // Removes the nodes and request counts of the first pass, so the refused sign-in is judged by
    // its own traffic.
    server.reset();
    engine::LogCapture log;
    start(true, engine::RuntimePlatform::Android);
    // Set after start() but before any frame runs, so the sign-in stage finds these services
    // instead of the ones it would have used.
    auto auth = std::make_shared<ScriptedAuthentication>();
    auth->refuse = refuse;
    game::FireBaseHelper::instance()->setAuthentication(auth);
    // Returns a task that has already succeeded. It takes the place of the /healthz request, whose
    // count must stay at 0.
    game::FireBaseHelper::instance()->dependencyCheck = [] {
      auto t = engine::makeTask<bool>();
      t->setResult(true);
      return t;
    };
    auto games = std::make_shared<test::ScriptedGamesService>();
    game::SocialHelper::instance()->setService(games);
    runStartup();
    EXPECT_EQ(server.count("GET", "/healthz"), 0) << "the phone's own dependency check";
    EXPECT_EQ(server.count("POST", "/auth/device"), 0);
    if (!refuse) {
      ASSERT_TRUE(onBoard());
      EXPECT_EQ(auth->codes, std::vector<std::string>{"server-auth-code"});
      // The same layout as on the desktop but without "Dummy-", and the user node uses the key
      // "Android" for the account.
      EXPECT_EQ(server.tree["Sessions/android-user-7"], "ABCDEFGHJK");
      EXPECT_EQ(server.tree["Users/ABCDEFGHJK"], (nlohmann::json{{"Android", "android-user-7"}}));
      EXPECT_EQ(server.count("GET", "/db/PlayData/ABCDEFGHJK"), 1);
      EXPECT_TRUE(log.contains("fb_registration_method=Google"));
      EXPECT_EQ(auth->emails, std::vector<std::string>{"dancer@example.com"}) << "the games service's profile";
      EXPECT_EQ(auth->names, std::vector<std::string>{"Dancer"});
      EXPECT_EQ(games->signOuts, 0);
    } else {
      EXPECT_TRUE(log.contains("start-up notice: Popup_Splash_LoginFail_Title"));
      // Both attempts are visible because the scripted service records a code before it refuses
      // it.
      EXPECT_EQ(auth->codes.size(), 2u) << "two attempts";
      EXPECT_TRUE(auth->signedOut);
      EXPECT_EQ(games->signOuts, 1) << "both services are signed out";
      EXPECT_TRUE(log.contains("SignInWithCredentialAsync encountered an error: INVALID_CREDENTIAL"));
    }
    stop();
  }
}

}  // namespace

namespace {

// The start-up screen has a picture for each shape of window, and its loading bar and status line
// stand whole on the screen, the bar above the line, on the picture's free space: under the name
// in landscape (the left half, beside the board), below the board in portrait and square windows.
TEST_F(StartupTest, TheScreenIsLaidOutForTheWindowsShape) {
  struct Shape {
    int w, h;
    const char* picture;
  };
  const Shape shapes[] = {{540, 960, "Textures/Title"}, {1280, 720, "Textures/TitleWide"}, {2400, 1080, "Textures/TitleWide"},
                          {800, 800, "Textures/TitleSquare"}, {1080, 2400, "Textures/Title"}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    start();
    // The size is set after the scene has loaded, so the frame that follows has to choose the
    // picture and layout for the new shape.
    mEngine->input().setScreen(shape.w, shape.h, 160);
    mEngine->runFrame();
    engine::World& world = mEngine->world();
    EXPECT_EQ(world.find("Title")->getComponent<engine::Image>()->sprite, shape.picture);
    const engine::CanvasLayout layout(shape.w, shape.h);
    // Resolves the named element against the whole screen with the window's own size, so the
    // result can be compared directly with shape.w and shape.h.
    const auto onScreen = [&](const char* name) {
      return layout.place(*world.find(name)->getComponent<engine::RectTransform>(), layout.screen());
    };
    const engine::ScreenRect bar = onScreen("LoadingBar"), status = onScreen("StatusText");
    for (const engine::ScreenRect& r : {bar, status}) {
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.x + r.w, static_cast<float>(shape.w));
      EXPECT_LE(r.y + r.h, static_cast<float>(shape.h));
    }
    // y grows downwards: the bar's lower edge may touch the top of the status line but not pass
    // it.
    EXPECT_LE(bar.y + bar.h, status.y) << "the bar stands above the status line";
    // A window counts as landscape here when it is over 1.3 times as wide as high. At 1280x720 the
    // limit is 936, so the bar must end by x = 640. At 800x800 it is 1040, so the square is
    // treated like portrait and the bar must start at y = 600 or lower.
    if (shape.w > shape.h * 1.3f) {
      EXPECT_LE(bar.x + bar.w, shape.w * 0.5f) << "beside the board, not over it";
    } else {
      EXPECT_GE(bar.y, shape.h * 0.75f) << "below the board, not over it";
    }
    EXPECT_GE(world.find("StatusText")->getComponent<engine::Text>()->fontSize, 30) << "readable";
    stop();
  }
}

}  // namespace
