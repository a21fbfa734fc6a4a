/*
 * Runs service calls one at a time from buttons and logs what each one reports, then builds the
 * scene that holds those buttons and the log. A press starts runOne, which launches the call as a
 * separate routine and waits, up to a time limit, for the shared report to be marked done.
 * runEvery goes through the whole list in the same way and can end the program with an exit code.
 * mBusy keeps a second press from starting while a call is open. Sign-in leaves the user code that
 * the cloud calls need, and a load leaves the copy that a save gives back, so the order of the
 * list matters.
 */
#include "game/scenes/ConsoleScene.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Components.h"
#include "engine/ui/CanvasLayout.h"
#include "game/services/AdsManager.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/services/SocialHelper.h"
#include "game/ui/CreditScroll.h"
#include "game/ui/LeaderboardLayout.h"
#include "game/ui/LeaderboardScreen.h"
#include "game/base/LocalizationManager.h"
#include "game/base/TextFormat.h"
#include "game/ui/TouchSaver.h"
#include "game/ui/Widgets.h"

namespace game {

// What one call reported, filled by the services' callbacks. Shared with them: a call that never
// reports may still answer after the console gave up on it.
struct TestConsole::Report {
  // Set by a call's last report and polled by runOne. It is not reset: every run gets a new
  // report, so a late answer cannot end the wait for a different call.
  bool done = false;
};

namespace {

// Whether the ad manager has a network to ask (a phone's, or the desktop's stand-in).
bool adNetwork() { return AdsManager::instance()->onPhone(); }
double now() { return engine::Engine::current().time().time(); }

// Drops the fraction of a second: 1500 gives "1970-01-01 00:00:01". The text takes 19 characters
// and a terminator, so it fits the buffer.
std::string utcText(std::int64_t milliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

// The order is both the run order and the button order. CloudLoad needs the user code from SignIn,
// CloudSave needs the record from CloudLoad, and BannerHide follows BannerShow so that there can
// be something to hide.
const std::vector<TestConsole::Call>& TestConsole::allCalls() {
  static const std::vector<Call> calls = {Call::SignIn,        Call::CloudLoad,    Call::CloudSave,
                                          Call::ServerTime,    Call::RewardedVideo, Call::Interstitial,
                                          Call::BannerShow,    Call::BannerHide,   Call::Leaderboard};
  return calls;
}

// Besides naming the button's text, the key gives the scene object its name: buildConsoleScene
// cuts off the first 12 characters, "Console_Btn_". A new key must keep that prefix, and a call
// without a case would return an empty string, on which that cut throws.
const char* TestConsole::buttonKey(Call call) {
  switch (call) {
    case Call::SignIn: return "Console_Btn_SignIn";
    case Call::CloudLoad: return "Console_Btn_CloudLoad";
    case Call::CloudSave: return "Console_Btn_CloudSave";
    case Call::ServerTime: return "Console_Btn_ServerTime";
    case Call::RewardedVideo: return "Console_Btn_Video";
    case Call::Interstitial: return "Console_Btn_Interstitial";
    case Call::BannerShow: return "Console_Btn_BannerShow";
    case Call::BannerHide: return "Console_Btn_BannerHide";
    case Call::Leaderboard: return "Console_Btn_Leaderboard";
  }
  return "";
}

// getKey tells whether the key is down, not whether it was just pressed, so mBackHeld turns a long
// hold into a single action. Without it, the press that closes the leaderboard would go on to quit
// the console in the next frame.
void TestConsole::update() {
  // Counted before the early returns, so the frame number in a log entry does not depend on the
  // back key.
  ++mFrames;
  if (!engine::Engine::current().input().getKey(engine::Key::Escape)) {
    mBackHeld = false;
    return;
  }
  if (mBackHeld) return;
  mBackHeld = true;
  if (LeaderboardScreen::instance && LeaderboardScreen::instance->closeOnBack()) return;
  engine::logInfo("the back key leaves the test console");
  engine::Engine::current().platform().quit(0);
}

// The start time is taken first because each log stamp is measured from it. The automatic run
// comes last, once the services are initialized and the buttons connected.
void TestConsole::start() {
  mStartSeconds = now();
  // The services as the start-up makes them: the cloud's dependency check, the ad manager with
  // whatever network it was given, and the clock (whose first synchronisation runs now, before
  // anyone presses its button).
  FireBaseHelper::instance()->initialize();
  AdsManager::instance()->initialize();
  GlobalTimeServerManager::instance();
  for (auto& [call, button] : buttons) {
    if (!button) continue;
    // The call is copied into the listener, since the loop's binding is gone by the time the
    // button is pressed.
    button->onClick.addListener([this, c = call] { press(c); });
  }
  if (runAllButton) runAllButton->onClick.addListener([this] { pressRunAll(); });
  refreshButtons();
  if (runAll) pressRunAll();
}

// The flag is set before the routine starts, so a second press in the same frame is already turned
// away.
void TestConsole::press(Call call) {
  if (mBusy) return;
  mBusy = true;
  refreshButtons();
  startRoutine(runOne(call));
}

void TestConsole::pressRunAll() {
  if (mBusy) return;
  mBusy = true;
  refreshButtons();
  startRoutine(runEvery());
}

// Buttons and status line both follow mBusy, so this has to be called after a change of the flag
// for the screen to show it.
void TestConsole::refreshButtons() {
  for (auto& [call, button] : buttons) {
    if (button) button->interactable = !mBusy;
  }
  if (runAllButton) runAllButton->interactable = !mBusy;
  if (statusText) statusText->text = L(mBusy ? "Console_Status_Waiting" : "Console_Status_Ready");
}

// Adds an entry to the log, passes it to the engine's log and lays the whole list out again for
// the view. The entry is kept even when there is no view, and runEvery prints from that list at
// the end.
void TestConsole::write(Call call, bool asked, bool failure, const std::string& text) {
  Entry e;
  e.seconds = now() - mStartSeconds;
  e.frame = mFrames;
  e.call = call;
  e.asked = asked;
  e.failure = failure;
  char stamp[48];
  // At 0.2 seconds and frame 12 the stamp reads "[0.20 s, #12] ".
  std::snprintf(stamp, sizeof stamp, "[%.2f s, #%lld] ", e.seconds, e.frame);
  e.text = stamp + L(buttonKey(call)) + ": " + text;
  mLog.push_back(e);
  (failure ? engine::logError : engine::logInfo)("console " + e.text);
  if (CreditScroll* view = logView.get()) {
    std::vector<CreditLine> lines;
    for (const Entry& entry : mLog) {
      // One entry can wrap into several lines, and each of them takes the entry's style and alert
      // mark, so a long failure is marked throughout.
      for (CreditLine& l : layoutCredits(entry.text, view->bodyWidthEm)) {
        l.style = entry.asked ? CreditLineStyle::Subheading : CreditLineStyle::Body;
        l.alert = entry.failure;
        lines.push_back(std::move(l));
      }
    }
    view->setLines(std::move(lines), true);
  }
}

// Waits for the report and not for the routine that makes the call, because some of those routines
// return as soon as they have handed over their callbacks. After kReportSeconds it logs a timeout
// and frees the console.
engine::Routine TestConsole::runOne(Call call) {
  write(call, true, false, L("Console_Asked"));
  // Shared ownership lets a callback that answers after the timeout still write to a valid report.
  auto report = std::make_shared<Report>();
  startRoutine("call", callRoutine(call, report));
  const double deadline = now() + kReportSeconds;
  while (!report->done && now() < deadline) co_await engine::nextFrame();
  if (!report->done) {
    // Only silence is counted here. A call that reports a failure has still reported, and does not
    // affect the exit code.
    ++mUnreported;
    write(call, false, true, formatText(L("Console_Timeout"), {static_cast<int>(kReportSeconds)}));
  }
  mBusy = false;
  refreshButtons();
}

// Awaits each call before starting the next, so later calls find what earlier ones left behind.
// mRunning tells the leaderboard step to close its screen afterwards.
engine::Routine TestConsole::runEvery() {
  mRunning = true;
  for (Call call : allCalls()) {
    mBusy = true;
    co_await runOne(call);
    // runOne clears the flag when it ends. It is raised again here so that a press between two
    // calls, or before the final clean-up, is ignored.
    mBusy = true;
  }
  mBusy = false;
  mRunning = false;
  mRanAll = true;
  refreshButtons();
  const int calls = static_cast<int>(allCalls().size());
  if (quitWhenDone) {
    for (const Entry& e : mLog) std::printf("%s\n", e.text.c_str());
    // With nine calls and one timeout the two numbers are 8 and 9, and the exit code below is 1.
    std::printf("%s\n", formatText(L("Console_Done"), {calls - mUnreported, calls}).c_str());
    // The output is flushed before the program is asked to quit, so the log is not left in the
    // buffer.
    std::fflush(stdout);
    engine::Engine::current().platform().quit(mUnreported == 0 ? 0 : 1);
  }
}

// Finds the step for the call and hands it a reporter bound to this call and this report. Each
// line goes to the log at once; only one marked as last ends the wait in runOne.
engine::Routine TestConsole::callRoutine(Call call, std::shared_ptr<Report> report) {
  const Say say{[this, call, report](bool failure, const std::string& text, bool last) {
    write(call, false, failure, text);
    if (last) report->done = true;
  }};
  // Each call's own routine reports through `say`; one that stops without a last report leaves
  // it to the console's bound.
  using Step = engine::Routine (TestConsole::*)(Call, Say);
  // Both banner calls share one step, which tells them apart by its Call argument. Steps take
  // their arguments by value, so each coroutine holds its own copies while suspended.
  static const std::pair<Call, Step> kSteps[] = {
      {Call::SignIn, &TestConsole::signIn},         {Call::CloudLoad, &TestConsole::cloudLoad},
      {Call::CloudSave, &TestConsole::cloudSave},   {Call::ServerTime, &TestConsole::serverTime},
      {Call::RewardedVideo, &TestConsole::rewardedVideo}, {Call::Interstitial, &TestConsole::interstitial},
      {Call::BannerShow, &TestConsole::banner},     {Call::BannerHide, &TestConsole::banner},
      {Call::Leaderboard, &TestConsole::leaderboard},
  };
  for (const auto& [which, step] : kSteps) {
    if (which == call) {
      co_await (this->*step)(call, say);
      co_return;
    }
  }
  // Reached only by a call that has no entry in the table; it ends the wait at once instead of
  // letting it run into the timeout.
  report->done = true;
}

// Three stages, each using the result of the one before: the code from the games service signs in
// to the cloud, and the account's id fetches the user code. A failure at any stage is the last
// report.
engine::Routine TestConsole::signIn(Call, Say say) {
  // As the start-up signs in: the games service, the cloud account with its credential, the
  // player's user code.
  bool ok = false;
  std::string code;
  co_await SocialHelper::instance()->SignIn([&](bool success, std::string c) {
    ok = success;
    code = std::move(c);
  });
  if (!ok) {
    say(true, L("Console_SignIn_Social_Fail"));
    co_return;
  }
  // The false at the end marks a progress line: the report stays open and runOne keeps waiting for
  // the next stage.
  say(false, formatText(L("Console_SignIn_Social_Ok"), {code}), false);
  FireBaseHelper* cloud = FireBaseHelper::instance();
  while (cloud->inDependencyProcess()) co_await engine::nextFrame();
  bool accountOk = false;
  std::string id;
  // Both ways of signing in answer in the same form, so one callback serves either branch. It
  // writes to locals of this coroutine, which stay alive across the awaits.
  auto take = [&](bool success, std::string i) {
    accountOk = success;
    id = std::move(i);
  };
  if (engine::Engine::current().platform().kind == engine::RuntimePlatform::Android) {
    co_await cloud->signInWithGooglePlayGameServices(code, take);
  } else {
    co_await cloud->signInWithDeviceAccount(code, take);
  }
  if (!accountOk) {
    say(true, L("Console_SignIn_Cloud_Fail"));
    co_return;
  }
  say(false, formatText(L("Console_SignIn_Cloud_Ok"), {id}), false);
  bool codeOk = false;
  std::string userCode;
  co_await cloud->getUserCode(id, [&](bool success, std::string c) {
    codeOk = success;
    userCode = std::move(c);
  });
  if (!codeOk) {
    say(true, L("Console_SignIn_Code_Fail"));
    co_return;
  }
  // Stored only after all three stages succeeded; cloudLoad refuses to run while it is empty.
  mUserCode = userCode;
  say(false, formatText(L("Console_SignIn_Code_Ok"), {userCode}));
  co_return;
}

// Tells apart a failed request, a record that could not be read, an account with nothing stored
// and a usable record. Only the last one leaves something for cloudSave to write.
engine::Routine TestConsole::cloudLoad(Call, Say say) {
  if (mUserCode.empty()) {
    say(true, L("Console_NeedSignIn"));
    co_return;
  }
  bool ok = false;
  std::optional<UserData> record;
  std::string json;
  co_await FireBaseHelper::instance()->getPlayData(mUserCode, [&](bool success, std::optional<UserData> r, std::string j) {
    ok = success;
    record = std::move(r);
    json = std::move(j);
  });
  if (!ok) {
    say(true, L("Console_CloudLoad_Fail"));
  } else if (!record) {
    say(true, L("Console_CloudLoad_Unreadable"));
  } else {
    if (json == "{}") {
      // Nothing stored: there is nothing to give back, and a default record must never be
      // written over the account by a test.
      mLoaded.reset();
      mLoadedNothing = true;
      say(false, L("Console_CloudLoad_Empty"));
    } else {
      // The record is copied into the console because the local one ends with this routine, while
      // a save may be pressed much later.
      mLoaded = std::make_unique<UserData>(*record);
      mLoadedNothing = false;
      say(false, formatText(L("Console_CloudLoad_Ok"), {record->day, record->dancePoint}));
    }
  }
  co_return;
}

engine::Routine TestConsole::cloudSave(Call, Say say) {
  // Only the copy just loaded goes back, unchanged: a test must never replace a player's
  // progress.
  if (!mLoaded) {
    // Without a copy there are two cases. If the last successful load found an empty account,
    // skipping the save is the expected result and no failure; if nothing was loaded yet, it is
    // reported as one.
    say(!mLoadedNothing, L(mLoadedNothing ? "Console_CloudSave_NothingLoaded" : "Console_NeedLoad"));
    co_return;
  }
  bool ok = false;
  co_await FireBaseHelper::instance()->setPlayData(mUserCode, *mLoaded, [&](bool success) { ok = success; });
  say(!ok, L(ok ? "Console_CloudSave_Ok" : "Console_CloudSave_Fail"));
  co_return;
}

engine::Routine TestConsole::serverTime(Call, Say say) {
  // The synchronisation the game makes on every return to the foreground; its handler is
  // borrowed for one cycle and given back.
  GlobalTimeServerManager* clock = GlobalTimeServerManager::instance();
  auto previous = clock->IsDone;
  std::optional<bool> result;
  // The handler writes to a local of this routine, so it must be taken out again before the
  // routine ends. Only the first answer counts; a later one in the same wait does not change the
  // result.
  clock->IsDone = [&result](bool success) {
    if (!result) result = success;
  };
  clock->onApplicationPause(false);
  const double deadline = now() + kReportSeconds;
  while (!result && now() < deadline) co_await engine::nextFrame();
  // Given back before the result is looked at, so the timeout path restores the old handler too.
  clock->IsDone = previous;
  if (!result) co_return;  // the console's own bound reports it
  if (*result) {
    say(false, formatText(L("Console_ServerTime_Ok"), {utcText(clock->GetRealTime())}));
  } else {
    say(true, L("Console_ServerTime_Fail"));
  }
  co_return;
}

// Returns right after the request. The callbacks each hold a copy of say, which keeps the report
// alive until one of them answers. A cancelled video is logged as an answer, not as a failure.
engine::Routine TestConsole::rewardedVideo(Call, Say say) {
  AdsManager::instance()->requestRewardVideoTarget(
      AdsType::Admob, [say] { say(false, L("Console_Video_Success")); },
      [say] { say(true, L("Console_Video_Fail")); }, [say] { say(false, L("Console_Video_Cancel")); });
  co_return;
}

engine::Routine TestConsole::interstitial(Call, Say say) {
  // Reported when the manager's own wait for a loaded one has ended, not before.
  AdsManager::instance()->requestInterstitialAny([say, network = adNetwork()](bool shown) {
    // Without a network nothing can be shown, so that case is not a failure. With one, an
    // interstitial that was not shown is.
    if (!network) {
      say(false, L("Console_Interstitial_Desktop"));
    } else {
      say(!shown, L(shown ? "Console_Interstitial_Shown" : "Console_Interstitial_None"));
    }
  });
  co_return;
}

// Serves both showing and hiding: it makes the request, gives the manager time to act and then
// compares the banner's state with what was asked for.
engine::Routine TestConsole::banner(Call call, Say say) {
  AdsManager* ads = AdsManager::instance();
  if (call == Call::BannerShow) {
    ads->requestBannerShowTarget(AdsType::Admob);
  } else {
    ads->requestBannerHideAll();
  }
  // The banner routine shows or hides it on the next frame.
  co_await engine::nextFrame();
  // The second wait makes the reading independent of which routine runs first within a frame.
  co_await engine::nextFrame();
  const bool shown = ads->isBannerShowAny();
  std::string text = L(shown ? "Console_Banner_Shown" : "Console_Banner_Hidden");
  if (!adNetwork()) text += " " + L("Console_NoNetwork");
  // A failure is a state that differs from the request: still shown after BannerHide, or not shown
  // after BannerShow.
  say(shown != (call == Call::BannerShow), text);
  co_return;
}

// On a phone the report only says that the service was asked, since its screen is outside the
// console's view. On the desktop the step follows the screen until its request is settled.
engine::Routine TestConsole::leaderboard(Call, Say say) {
  // The phones' games service draws its own screen; the desktop's is ours, over the console.
  SocialHelper* social = SocialHelper::instance();
  social->showLeaderboard();
  if (engine::Engine::current().platform().isMobile()) {
    say(false, L("Console_Leaderboard_Service"));
    co_return;
  }
  LeaderboardScreen* screen = LeaderboardScreen::instance.get();
  if (!screen || !screen->isOpen()) {
    say(true, L("Console_Leaderboard_Missing"));
    co_return;
  }
  // Its request runs off the main thread; the screen waits meanwhile.
  const double deadline = now() + kReportSeconds;
  // Also ends when the player closes the screen, so the loop does not go on polling a closed one.
  while (screen->isOpen() && screen->view() == LeaderboardScreen::View::Waiting && now() < deadline) {
    co_await engine::nextFrame();
  }
  if (screen->view() == LeaderboardScreen::View::Waiting) co_return;  // the console's bound reports it
  const bool shown = screen->view() == LeaderboardScreen::View::Shown;
  say(!shown, L(shown ? "Console_Leaderboard_Shown" : "Console_Leaderboard_Unreachable"));
  // Run all leaves the log in view; a press leaves the screen to the player.
  if (mRunning) screen->close();
  co_return;
}

namespace {

using widgets::box;
using widgets::boxText;

const engine::Color kPanel{0.11f, 0.09f, 0.22f, 0.94f};
const engine::Color kButton{0.36f, 0.27f, 0.66f, 1.0f};
const engine::Color kRunAll{0.78f, 0.30f, 0.55f, 1.0f};

// The label is 24 units narrower than the button, which leaves a margin of 12 on each side.
engine::Button& button(engine::World& world, engine::Object& parent, const std::string& name, float x, float y,
                       float w, float h, const std::string& key, engine::Color color) {
  engine::Object& o = box(world, parent, name, x, y, w, h);
  o.addComponent<engine::Image>().color = color;
  auto& b = o.addComponent<engine::Button>();
  boxText(world, o, "Label", 0, 0, w - 24, h, 40, key);
  return b;
}

engine::Object& panel(engine::World& world, engine::Object& parent, const std::string& name, float y, float w, float h) {
  engine::Object& o = box(world, parent, name, 0, y, w, h);
  o.addComponent<engine::Image>().color = kPanel;
  o.addComponent<TouchSaver>();
  return o;
}

}  // namespace

// Works out the arrangement again every frame, so a resized or turned window is followed without
// an event. Both groups must be set before anything is moved.
void ConsoleArrangement::update() {
  if (!controls || !log) return;
  const engine::Input& input = engine::Engine::current().input();
  const engine::CanvasLayout layout(input.screenWidth(), input.screenHeight());
  // Converts screen pixels to canvas units, in which the threshold is given. The lower bound on
  // the scale avoids a division by zero.
  const float canvasWidth = static_cast<float>(input.screenWidth()) / std::max(layout.scale(), 1e-3f);
  sideBySide = canvasWidth >= kSideBySideWidth;
  // Side by side, each group is centred in its half of kSideBySideWidth, a quarter of it from the
  // middle. Stacked, the sign is turned because box counts y downward and anchoredPosition counts
  // it upward.
  controls->anchoredPosition = sideBySide ? engine::Vec2{-kSideBySideWidth / 4, 0} : engine::Vec2{0, -kControlsY};
  log->anchoredPosition = sideBySide ? engine::Vec2{kSideBySideWidth / 4, 0} : engine::Vec2{0, -kLogY};
}

// Creates the objects and connects the references that TestConsole, CreditScroll and
// ConsoleArrangement work through. The canvas is filled from back to front: backdrop, then the
// page, then the leaderboard screen.
void buildConsoleScene(engine::World& world, const ConsoleOptions& options) {
  auto& texts = world.createObject("LocalizationManager").addComponent<LocalizationManager>();
  texts.edtorLanguage = options.edtorLanguage;
  auto& camera = world.createObject("Main Camera").addComponent<engine::Camera>();
  camera.background = {0.1f, 0.06f, 0.23f, 1};
  world.createObject("EventSystem").addComponent<engine::EventSystem>();

  engine::Object& canvas = world.createObject("Canvas");
  engine::Object& backdrop = engine::createSpanning(world, canvas, "Backdrop");
  auto& picture = backdrop.addComponent<engine::Image>();
  picture.sprite = "Textures/UI/Backdrop";
  picture.rounded = false;
  picture.preserveAspect = true;

  // Two groups: the buttons with their header and status line, and the log. A portrait canvas
  // stacks them; a landscape one, wide enough, sets them side by side.
  engine::Object& page = box(world, canvas, "Page", 0, 0, 1080, 1920);
  engine::Object& controls = box(world, page, "Controls", 0, ConsoleArrangement::kControlsY, 1000, 860);
  auto& console = world.createObject("TestConsole").addComponent<TestConsole>();
  // Only runEvery carries out quitWhenDone, so asking to quit also asks for the full run. start()
  // reads the flag, so it must be set before that.
  console.runAll = options.runAll || options.quitWhenDone;
  console.quitWhenDone = options.quitWhenDone;

  engine::Object& head = panel(world, controls, "Header", -335, 1000, 190);
  boxText(world, head, "Title", 0, -36, 940, 80, 60, "Console_Title").bold = true;
  boxText(world, head, "Subtitle", 0, 46, 940, 70, 30, "Console_Subtitle").color = {0.90f, 0.88f, 0.97f, 1};

  engine::Object& calls = panel(world, controls, "Calls", 65, 1000, 590);
  const auto& all = TestConsole::allCalls();
  // Runs one step past the list so that the run-all button takes the next free place. With nine
  // calls that is index 9: right column, fifth row, y = 232. The panel reaches 295 from its
  // centre, so a sixth row, at 348, would fall outside it.
  for (size_t i = 0; i <= all.size(); ++i) {
    const float x = i % 2 == 0 ? -245.0f : 245.0f;
    const float y = -232.0f + 116.0f * static_cast<float>(i / 2);
    if (i == all.size()) {
      console.runAllButton = button(world, calls, "RunAll", x, y, 460, 100, "Console_Btn_RunAll", kRunAll);
    } else {
      const std::string name = std::string(TestConsole::buttonKey(all[i])).substr(12);
      console.buttons.emplace_back(all[i], button(world, calls, name, x, y, 460, 100, TestConsole::buttonKey(all[i]), kButton));
    }
  }
  console.statusText = boxText(world, controls, "Status", 0, 400, 1000, 56, 34, "");
  console.statusText->color = {1.0f, 0.80f, 0.93f, 1};

  // The panel's height, the text box, the slots and the track are all derived from this count, so
  // they change together.
  constexpr int kLines = 19;
  const float logHeight = kLines * kCreditLinePitch + 100;
  engine::Object& logPanel = panel(world, page, "Log", ConsoleArrangement::kLogY, 1000, logHeight);
  boxText(world, logPanel, "Heading", -400, -logHeight / 2 + 40, 160, 60, 38, "Console_Log").bold = true;
  engine::Object& body = box(world, logPanel, "Lines", 0, 40, 960, kLines * kCreditLinePitch + 8);
  body.addComponent<engine::Image>().color = {0.06f, 0.05f, 0.14f, 0.85f};
  CreditScroll& view = body.addComponent<CreditScroll>();
  view.fillWithCredits = false;
  // A log's time stamps must read exactly ("0.20 s"): every line keeps the body's weight.
  view.boldSubheadings = false;
  // Text wraps at 880 units inside labels 900 wide, which leaves a little room before a line
  // reaches the label's edge.
  view.bodyWidthEm = 880.0f / kCreditBodySize;
  for (int i = 0; i < kLines; ++i) {
    // Centres the rows on the box: row 0 lies nine pitches above the middle, row 9 on it and row
    // 18 nine below. The slots are added from top to bottom.
    const float y = -(kLines * kCreditLinePitch) / 2 + kCreditLinePitch * (static_cast<float>(i) + 0.5f);
    view.slots.push_back(boxText(world, body, "Line" + std::to_string(i), -18, y, 900, kCreditLinePitch, kCreditBodySize, ""));
  }
  // The labels end at 432 and the track begins at 459, so the scroll bar does not cover any text.
  engine::Object& track = box(world, body, "Track", 464, 0, 10, kLines * kCreditLinePitch - 16);
  track.addComponent<engine::Image>().color = {1, 1, 1, 0.10f};
  view.track = track.getComponent<engine::RectTransform>();
  engine::Object& thumb = box(world, track, "Thumb", 0, 0, 10, 80);
  thumb.addComponent<engine::Image>().color = {1.0f, 0.55f, 0.82f, 0.9f};
  view.thumb = thumb.getComponent<engine::RectTransform>();
  console.logView = view;

  auto& arrangement = page.addComponent<ConsoleArrangement>();
  arrangement.controls = controls.getComponent<engine::RectTransform>();
  arrangement.log = logPanel.getComponent<engine::RectTransform>();

  // The desktop's leaderboard screen, above everything; no board reads the back key here.
  buildLeaderboardScreen(world, canvas).readsBackKey = true;
}

// The options are captured by value because the scene may be built after this function has
// returned and the caller's object is gone.
void registerConsoleScene(engine::World& world, const ConsoleOptions& options) {
  world.registerScene(kConsoleScene, [options](engine::World& w) { buildConsoleScene(w, options); });
}

}  // namespace game
