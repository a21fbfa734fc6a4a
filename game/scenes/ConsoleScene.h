// The developer test console, scene "console": one button per online call the game makes —
// games-service and cloud sign-in, a rewarded video, an interstitial, the banner, the leaderboard
// screen, a cloud load and save of the record, a server-time sync — each through the same service
// the game uses (so with whatever ad network the ad manager was given), and a scrolling log of
// what each call reported, stamped with the seconds and frame since the console opened. Run
// headless it presses every button once, in order, waits a bounded time for each report, prints
// the log and quits: 0 when every call reported, 1 when one never did.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/ui/Controls.h"
#include "game/progression/UserData.h"
#include "game/base/DeviceLanguage.h"

namespace game {

class CreditScroll;

inline constexpr const char* kConsoleScene = "console";

struct ConsoleOptions {
  DeviceLanguage edtorLanguage = DeviceLanguage::English;
  // Press "run all" at start (a screenshot of the console at work).
  bool runAll = false;
  // Then print the log and quit (the headless run).
  bool quitWhenDone = false;
};

class TestConsole : public engine::Behaviour {
 public:
  enum class Call { SignIn, CloudLoad, CloudSave, ServerTime, RewardedVideo, Interstitial, BannerShow, BannerHide, Leaderboard };
  // Every call, in the order "run all" presses them: sign-in first, as the cloud calls need its
  // user code, and the load before the save, which writes back what was loaded.
  static const std::vector<Call>& allCalls();
  // The localisation key of a call's button.
  static const char* buttonKey(Call call);

  // The longest a call may take to report, in seconds of game time.
  static constexpr double kReportSeconds = 20;

  struct Entry {
    double seconds = 0;
    long long frame = 0;
    Call call = Call::SignIn;
    bool asked = false;    // the line written when the call starts
    bool failure = false;  // the call reported a failure (or never reported)
    std::string text;      // in the player's language, stamp and call name included
  };

  bool runAll = false;
  bool quitWhenDone = false;
  // The buttons, by call, and "run all"; made by the layout.
  std::vector<std::pair<Call, engine::Ref<engine::Button>>> buttons;
  engine::Ref<engine::Button> runAllButton;
  engine::Ref<CreditScroll> logView;
  engine::Ref<engine::Text> statusText;

  void start() override;

  // Starts one call (ignored while another is waiting for its report).
  void press(Call call);
  void pressRunAll();
  bool busy() const { return mBusy; }

  const std::vector<Entry>& log() const { return mLog; }
  // Calls that never reported within kReportSeconds.
  int unreported() const { return mUnreported; }
  // True once "run all" went through every call.
  bool ranAll() const { return mRanAll; }

 private:
  struct Report;
  engine::Routine runOne(Call call);
  engine::Routine runEvery();
  // Writes one answer of a call; its last answer reports the call done.
  struct Say {
    std::function<void(bool failure, const std::string& text, bool last)> write;
    void operator()(bool failure, const std::string& text, bool last = true) const { write(failure, text, last); }
  };
  engine::Routine callRoutine(Call call, std::shared_ptr<Report> report);
  // The calls, one routine each (both banner calls share one).
  engine::Routine signIn(Call, Say say);
  engine::Routine cloudLoad(Call, Say say);
  engine::Routine cloudSave(Call, Say say);
  engine::Routine serverTime(Call, Say say);
  engine::Routine rewardedVideo(Call, Say say);
  engine::Routine interstitial(Call, Say say);
  engine::Routine banner(Call call, Say say);
  engine::Routine leaderboard(Call, Say say);
  void write(Call call, bool asked, bool failure, const std::string& text);
  void refreshButtons();

  std::vector<Entry> mLog;
  bool mBusy = false;
  bool mRanAll = false;
  bool mRunning = false;  // "run all" is going through the calls
  int mUnreported = 0;
  double mStartSeconds = 0;
  long long mFrames = 0;
  // What sign-in and the load left for the calls after them.
  std::string mUserCode;
  std::unique_ptr<UserData> mLoaded;
  bool mLoadedNothing = false;  // the last load found nothing stored
  bool mBackHeld = false;

 public:
  // Counts frames; the back key closes the leaderboard over the console, else leaves the console
  // (the application ends, as it does from the board).
  void update() override;
};

// Places the console's two groups for the window's shape: stacked on a portrait canvas, side by
// side on a landscape canvas wide enough for both.
class ConsoleArrangement : public engine::Behaviour {
 public:
  static constexpr float kControlsY = -510;  // the stacked places, from the page's centre (y down)
  static constexpr float kLogY = 379;
  static constexpr float kSideBySideWidth = 2080;
  engine::Ref<engine::RectTransform> controls, log;
  bool sideBySide = false;
  void update() override;
};

void buildConsoleScene(engine::World& world, const ConsoleOptions& options = {});
void registerConsoleScene(engine::World& world, const ConsoleOptions& options = {});

}  // namespace game
