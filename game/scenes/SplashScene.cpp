/*
 * Drives the start-up as a chain of six stages. A stage entry notes its number and starts
 * SmoothLoadingSlider, which runs the stage's work beside the bar's movement and calls the next
 * entry once both have finished; the sixth stage loads the board scene by itself. The work answers
 * through a done callback: true lets the chain go on, while false leaves the slider routine
 * waiting, so the chain stops there under a notice whose confirmation quits the game. Sign-in
 * leaves the user code in the findings and loading the play data needs it, so those two stages
 * cannot change places.
 */
#include "game/scenes/SplashScene.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <regex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/AdsManager.h"
#include "game/services/FacebookHelper.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/services/SocialHelper.h"
#include "game/base/YieldInstructionCache.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"

namespace game {
namespace {

constexpr const char* kInternetTitle = "Popup_Splash_InternetFail_Title";
constexpr const char* kInternetDesc = "Popup_Splash_InternetFail_Description";
constexpr double kVersionSeconds = 5;

// Without a localisation manager the key itself is the text, so the status line and the notices
// still say something.
std::string L(const char* key) {
  return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : std::string(key);
}

// Trims white space at both ends and ignores case, so " True " reads as true, while "1", "yes" or
// an empty text gives nothing. The text comes by value because it is changed in place.
std::optional<bool> readTruthValue(std::string text) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace

void SplashScene::start() {
  if (loadingBar) loadingBar->setValue(0);
  NetworkCheck();
}

void SplashScene::NetworkCheck() {
  mStage = 1;
  // The bar's targets rise by 2/15 a stage, up to 10/15 for the fifth; the last stage fills the
  // rest.
  startRoutine(SmoothLoadingSlider(2.0f / 15.0f, loadingBar.get(), "Splash_Status_Network", statusText.get(),
                                   [this](auto done) { return networkCheck(std::move(done)); }, [this] { ServerTimeSynq(); }));
}

void SplashScene::ServerTimeSynq() {
  mStage = 2;
  startRoutine(SmoothLoadingSlider(4.0f / 15.0f, loadingBar.get(), "Splash_Status_Time", statusText.get(),
                                   [this](auto done) { return serverTime(std::move(done)); }, [this] { VersionCheck(); }));
}

void SplashScene::VersionCheck() {
  mStage = 3;
  startRoutine(SmoothLoadingSlider(6.0f / 15.0f, loadingBar.get(), "Splash_Status_Version", statusText.get(),
                                   [this](auto done) { return versionGate(std::move(done)); }, [this] { LoginGooglePlay(); }));
}

void SplashScene::LoginGooglePlay() {
  mStage = 4;
  startRoutine(SmoothLoadingSlider(8.0f / 15.0f, loadingBar.get(), "Splash_Status_SignIn", statusText.get(),
                                   [this](auto done) -> engine::Routine {
                                     // The coroutine takes `self` and `done` as parameters and
                                     // captures nothing: its frame keeps copies of the parameters,
                                     // while captures would live in the lambda object, which is
                                     // gone before the routine finishes. The stage below does the
                                     // same.
                                     return [](SplashScene* self, std::function<void(bool)> done) -> engine::Routine {
                                       bool ok = false;
                                       co_await self->signIn([&](bool o) { ok = o; });
                                       if (!ok) self->showFailure("Popup_Splash_LoginFail_Title", "Popup_Splash_LoginFail_Description");
                                       done(ok);
                                     }(this, std::move(done));
                                   },
                                   [this] { LoadSavedData(); }));
}

void SplashScene::LoadSavedData() {
  mStage = 5;
  startRoutine(SmoothLoadingSlider(10.0f / 15.0f, loadingBar.get(), "Splash_Status_PlayData", statusText.get(),
                                   [this](auto done) -> engine::Routine {
                                     return [](SplashScene* self, std::function<void(bool)> done) -> engine::Routine {
                                       bool ok = false;
                                       co_await self->load([&](bool o) { ok = o; });
                                       if (!ok) {
                                         self->showFailure("Popup_Splash_DataLoadingFailed_Title",
                                                           "Popup_Splash_DataLoadingFailed_Description");
                                       }
                                       done(ok);
                                     }(this, std::move(done));
                                   },
                                   [this] { LoadMainGame(); }));
}

void SplashScene::LoadMainGame() {
  mStage = 6;
  startRoutine(loadScene());
}

// Two things run side by side: the work, in a routine of its own, and the bar's movement here. The
// next stage starts when both are through, so quick work still shows the bar moving and slow work
// holds it at the target. Without work to do, the movement alone decides.
engine::Routine SplashScene::SmoothLoadingSlider(float percentage, engine::Slider* slider, std::string text,
                                                 engine::Text* uiText, StageWork preCallback,
                                                 std::function<void()> postCallback) {
  // Shared, because the work's callback and this routine both hold the flag and neither knows
  // which of them ends first.
  auto success = std::make_shared<bool>(false);
  if (preCallback) {
    startRoutine(preCallback([success](bool ok) { *success = ok; }));
  } else {
    *success = true;
  }
  const float begin = slider ? slider->value() : 0.0f;
  const float gap = percentage - begin;
  // `text` is the status line's localisation key.
  if (uiText) uiText->text = L(text.c_str());
  // The bar moves from where it stands, at 0.5 * 0.7 = 0.35 a second with the default speed, so a
  // stage's 2/15 takes about 0.4 seconds. The loop ends before a value past the target is written.
  // loadingBarSpeed must be above zero, or the loop does not end.
  for (float f = 0; f <= gap;) {
    if (slider) slider->setValue(begin + f);
    co_await engine::nextFrame();
    f += engine::Engine::current().time().deltaTime() * 0.5f * loadingBarSpeed;
  }
  while (!*success) co_await engine::nextFrame();
  if (postCallback) postCallback();
}

// Brings up the cloud helper, then analytics, then ads. The first two are waited for and can fail
// the stage; ads are only started, and the stage does not look at how that goes.
engine::Routine SplashScene::networkCheck(std::function<void(bool)> done) {
  FireBaseHelper* cloud = FireBaseHelper::instance();
  cloud->initialize();
  while (cloud->inDependencyProcess()) co_await engine::nextFrame();
  if (cloud->dependencyStatus() != DependencyStatus::Available) {
    showFailure(kInternetTitle, kInternetDesc);
    done(false);
    co_return;
  }
  FacebookHelper* analytics = FacebookHelper::instance();
  if (!analytics->initialized()) analytics->initialize();
  // A service that started itself (as a phone's may) is ready as it is: only a start of ours is
  // waited for.
  while (!analytics->initialized() && !analytics->initializeStatus) co_await engine::nextFrame();
  // The wait also ends when initializeStatus is set while the service is still not initialized,
  // which counts as a failure.
  if (!analytics->initialized()) {
    showFailure(kInternetTitle, kInternetDesc);
    done(false);
    co_return;
  }
  AdsManager::instance()->initialize();
  done(true);
}

engine::Routine SplashScene::serverTime(std::function<void(bool)> done) {
  // The clock answers through a stored callback, so both flags are shared with it instead of being
  // referenced in this routine's frame.
  auto requesting = std::make_shared<bool>(true);
  auto synced = std::make_shared<bool>(false);
  GlobalTimeServerManager* clock = GlobalTimeServerManager::instance();
  clock->IsDone = [requesting, synced](bool ok) {
    *synced = ok;
    *requesting = false;
  };
  while (*requesting) co_await engine::nextFrame();
  // Taken back once the answer is in, so that a later call by the clock does not reach this
  // finished stage.
  clock->IsDone = nullptr;
  if (!*synced) {
    showFailure(kInternetTitle, kInternetDesc);
    done(false);
    co_return;
  }
  done(true);
}

// Reads "version /-/ flag": "1.0.0-release.4+20 /-/ true" gives build 20 with force set. If only
// the version part is unreadable, the build number stays 0, and no running build is below that, so
// the player passes without a notice.
std::optional<SplashScene::LatestVersion> SplashScene::parseLatestVersion(const std::string& body) {
  static const std::regex separator(R"(\s*/-/\s*)");
  if (body.empty() || !std::regex_search(body, separator)) return std::nullopt;
  // The -1 asks for the text between the separators, not the separators themselves.
  std::vector<std::string> parts(std::sregex_token_iterator(body.begin(), body.end(), separator, -1),
                                 std::sregex_token_iterator());
  // A body that ends with the separator gives one part only, since an empty tail is not counted.
  if (parts.size() < 2) return std::nullopt;
  // A force flag that reads as neither word cannot say whether to let the player on.
  auto force = readTruthValue(parts[1]);
  if (!force) return std::nullopt;
  int a = 0, b = 0, c = 0, d = 0, build = 0;
  std::string kind;
  LatestVersion latest;
  if (parseVersionString(parts[0], a, b, c, kind, d, build)) latest.buildNumber = build;
  latest.force = *force;
  return latest;
}

// Without a readable answer the stage fails; it does not let the player on unchecked. A running
// build at or above the latest passes at once. An older one shows the update notice first, and the
// force flag then decides between going on and leaving for the store page.
engine::Routine SplashScene::versionGate(std::function<void(bool)> done) {
  GameServer* server = FireBaseHelper::instance()->server();
  std::optional<LatestVersion> latest;
  if (!server) {
    engine::logError("Latest version request failed: no game server is configured");
  } else {
    auto request = server->function("latestVersion", {}, kVersionSeconds);
    while (!request->isCompleted()) co_await engine::nextFrame();
    // A cancelled request is not asked for its result; an empty response goes through the same
    // checks in its place.
    const engine::net::HttpResponse r = request->isCanceled() ? engine::net::HttpResponse{} : request->result();
    if (!r.ok()) {
      engine::logError("Latest version request failed: " + (r.transportFailed() ? r.error : "HTTP status " + std::to_string(r.status)));
    } else {
      latest = parseLatestVersion(r.body);
      // The log gets no more than the first 80 characters of the answer.
      if (!latest) engine::logError("Latest version answer cannot be read: \"" + r.body.substr(0, 80) + "\"");
    }
  }
  if (!latest) {
    showFailure(kInternetTitle, kInternetDesc);
    done(false);
    co_return;
  }
  int a = 0, b = 0, c = 0, d = 0, running = 0;
  std::string kind;
  parseVersionString(version, a, b, c, kind, d, running);
  // With "+20" in `version`, a latest build of 20 or less passes and 21 brings up the notice.
  if (running >= latest->buildNumber) {
    done(true);
    co_return;
  }
  auto confirmed = std::make_shared<bool>(false);
  const char* title = "Popup_Splash_UpdateNotice_Tiitle";
  const char* desc = "Popup_Splash_UpdateNotice_Description";
  lastNotice = std::string(title) + " / " + desc;
  engine::logInfo("start-up notice: " + lastNotice);
  Callback onConfirm = [confirmed](int handle, const std::vector<std::any>&) {
    if (Popup::instance) Popup::instance->HideNotice(handle);
    *confirmed = true;
  };
  const int handle = Popup::instance ? Popup::instance->ShowNotice(L(title), L(desc), onConfirm, nullptr) : 0;
  // Runs the same callback a button press would, so the notice is also closed here. Without a
  // popup the handle is 0 and only the flag is set.
  if (confirmNoticesAtOnce || !Popup::instance) onConfirm(handle, {});
  while (!*confirmed) co_await engine::nextFrame();
  // When the update is not forced, the notice only informs: confirming it continues the start-up.
  if (!latest->force) {
    done(true);
    co_return;
  }
  engine::Platform& platform = engine::Engine::current().platform();
  switch (platform.kind) {
    case engine::RuntimePlatform::Android: platform.openURL("market://details?id=" + packageIdentifier); break;
    case engine::RuntimePlatform::IPhonePlayer: platform.openURL("itms-apps://itunes.apple.com/app/id" + iosStoreId); break;
    default: platform.openURL(storeWebPage); break;
  }
  platform.quit(0);
  // Keeps the slider routine from moving on to sign-in after the quit has been requested.
  done(false);
}

// "1.0.0-release.4+20" gives 1, 0, 0, "release", 4 and 20. The pattern is searched for, not
// matched against the whole text, so other text around a version is accepted. The outputs are
// written only after every number has been read, so on false they keep what the caller put in.
bool SplashScene::parseVersionString(const std::string& versionString, int& majorNumber, int& minorNumber,
                                     int& maintenanceNumber, std::string& distributionIdentifier,
                                     int& distributionNumber, int& buildNumber) {
  static const std::regex pattern(R"(([0-9]+)\.([0-9]+)\.([0-9]+)-(alpha|beta|rc|release)\.([0-9]+)\+([0-9]+))");
  std::smatch m;
  // Seven entries: the whole match and the six groups.
  if (!std::regex_search(versionString, m, pattern) || m.size() != 7) return false;
  // Digits beyond an int's range cannot be a build of ours; they count as no version.
  auto number = [](const std::string& s, int& out) {
    if (s.empty()) {
      out = 0;
      return true;
    }
    // Nine digits reach 999999999, which fits a 32-bit int; ten could exceed 2147483647 and make
    // std::stoi throw. Leading zeros count as digits here.
    if (s.size() > 9) return false;
    out = std::stoi(s);
    return true;
  };
  int a, b, c, d, e;
  if (!number(m[1], a) || !number(m[2], b) || !number(m[3], c) || !number(m[5], d) || !number(m[6], e)) return false;
  majorNumber = a;
  minorNumber = b;
  maintenanceNumber = c;
  distributionIdentifier = m[4];
  distributionNumber = d;
  buildNumber = e;
  return true;
}

// Makes up to two attempts, each after a one-second wait. An attempt needs the social sign-in,
// then the account, then the user code, as each step uses what the one before returned; a failure
// at any of them starts the next attempt from the social sign-in again.
engine::Routine SplashScene::signIn(std::function<void(bool)> resultCallback) {
  static std::string sessionId;
  const bool android = engine::Engine::current().platform().kind == engine::RuntimePlatform::Android;
  FireBaseHelper* cloud = FireBaseHelper::instance();
  for (int attempt = 0; attempt < 2; ++attempt) {
    co_await YieldInstructionCache::WaitForSeconds(1);
    bool socialOk = false;
    std::string code;
    co_await SocialHelper::instance()->SignIn([&](bool ok, std::string c) {
      socialOk = ok;
      code = std::move(c);
    });
    if (!socialOk) continue;
    bool accountOk = false;
    std::string id;
    // Both account calls below report through this one callback, so the check after them does not
    // depend on the platform.
    auto take = [&](bool ok, std::string i) {
      accountOk = ok;
      id = std::move(i);
    };
    // Off Android the session is the device account, not the device's name: two desktops of one
    // name must not share one player.
    if (android) {
      co_await cloud->signInWithGooglePlayGameServices(code, take);
    } else {
      co_await cloud->signInWithDeviceAccount(code, take);
    }
    if (!accountOk) continue;
    sessionId = id;
    co_await cloud->updateUserProfile();
    bool codeOk = false;
    co_await cloud->getUserCode(sessionId, [&](bool ok, std::string c) {
      codeOk = ok;
      findings->userCode = std::move(c);
    });
    if (codeOk) {
      if (resultCallback) resultCallback(true);
      co_return;
    }
  }
  // Reached also when the account was signed in but no user code came, so the sign-out comes
  // before the failure is reported.
  co_await cloud->SignOut();
  if (resultCallback) resultCallback(false);
}

// Ends in one of three ways: a successful read stores its record and reports true, five identical
// unreadable answers report true with no record and the unreadable flag set, and anything else
// reports false.
engine::Routine SplashScene::load(std::function<void(bool)> resultCallback) {
  FireBaseHelper* cloud = FireBaseHelper::instance();
  // An answer that is no record counts as a failed attempt: a cut or damaged answer must not pass
  // for "no record" (the first save would then write a new record over the player's). Only when
  // every attempt reads the same unreadable node is the node itself damaged.
  constexpr int kAttempts = 5;
  std::optional<std::string> unreadable;  // the first answer that was no record
  int sameUnreadableReads = 0;            // the answers that were that same text
  findings->cloudCopyUnreadable = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    co_await YieldInstructionCache::WaitForSeconds(1);
    bool ok = false;
    co_await cloud->getPlayData(findings->userCode, [&](bool success, std::optional<UserData> record, std::string text) {
      if (success && !record) {
        if (!unreadable) unreadable = text;
        // Five answers of the same text count to 5. If the second differs, or is a failed request,
        // the count ends at 4 and the load fails instead of declaring the node damaged.
        if (text == *unreadable) ++sameUnreadableReads;
        return;
      }
      ok = success;
      if (success) findings->playData = std::move(record);
    });
    if (ok) {
      if (resultCallback) resultCallback(true);
      co_return;
    }
  }
  if (sameUnreadableReads == kAttempts) {
    // The damaged node: kept aside, the cloud copy counts as absent and the next save replaces it.
    cloud->keepUnreadableCloudCopy(*unreadable);
    findings->playData.reset();
    findings->cloudCopyUnreadable = true;
    if (resultCallback) resultCallback(true);
    co_return;
  }
  // After five failures the start-up ends; no copy was loaded, so none may be written over.
  findings->playData.reset();
  if (resultCallback) resultCallback(false);
}

engine::Routine SplashScene::loadScene() {
  if (statusText) statusText->text = L("Splash_Status_Game");
  const float begin = loadingBar ? loadingBar->value() : 0.0f;
  const float maximum = loadingBar ? loadingBar->maxValue : 1.0f;
  // The board scene is built in one step when it activates; until then there is nothing left to
  // load, so the loader stands at its "loaded, waiting for activation" point at once.
  const float progress = 0.9f;
  // The fraction is 0.9 / 0.9 = 1, so the bar goes from wherever the fifth stage left it straight
  // to its maximum.
  if (loadingBar) loadingBar->setValue(std::clamp(begin + (maximum - begin) * (progress / 0.9f), loadingBar->minValue, maximum));
  co_await engine::WaitForSeconds{1.0f};
  // Queued instead of called here, so the scene change does not run inside this routine of the
  // scene being left. The lambda captures nothing and so does not need this object to be alive.
  engine::Engine::current().postToMainThread([] { engine::Engine::current().world().loadScene("metropolis"); });
}

// Records and logs the notice by its keys, so the log reads the same in any language, then shows
// it localised. It does not stop the calling routine, which must still report false and return.
// The stage number is left alone and tells where the start-up stopped.
void SplashScene::showFailure(const char* titleKey, const char* descKey) {
  mFailed = true;
  lastNotice = std::string(titleKey) + " / " + descKey;
  engine::logError("start-up notice: " + lastNotice);
  Callback onConfirm = [this](int, const std::vector<std::any>&) { QuitGame(); };
  if (Popup::instance) Popup::instance->ShowNotice(L(titleKey), L(descKey), onConfirm, nullptr);
  if (confirmNoticesAtOnce || !Popup::instance) onConfirm(0, {});
}

// Exit code 1 sets a failed start-up apart from the forced update, which quits with 0.
void SplashScene::QuitGame() { engine::Engine::current().platform().quit(1); }

}  // namespace game
