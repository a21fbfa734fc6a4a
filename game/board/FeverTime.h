// Fever time and the full-screen advertisement cadence. Every few minutes of server time the fever
// button lights up for 30 seconds; watching a rewarded video from it grants one random board item.
// A full-screen advertisement is asked for at the first new game of a run and then at every
// second new game. None of it is saved.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Components.h"
#include "engine/ui/Controls.h"
#include "game/rules/ItemType.h"

namespace game {

class FeverTime {
 public:
  // What fever time asks of its board.
  class Host {
   public:
    // A board item waits for its cell: the fever button does nothing meanwhile.
    virtual bool itemArmed() const = 0;
    virtual void buttonTouch() = 0;
    // The video's reward: one more item of `type` in the record, shown to the player and saved.
    virtual void grantItem(ItemType type) = 0;
    // The record's business day.
    virtual int businessDay() const = 0;

   protected:
    ~Host() = default;
  };

  explicit FeverTime(Host& board) : mBoard(board) {}
  FeverTime(const FeverTime&) = delete;
  FeverTime& operator=(const FeverTime&) = delete;

  // Scene references, set by the scene builder.
  engine::Ref<engine::Object> feaverObject;      // the fever sign; its animator's "LitFX bool" lights it
  engine::Ref<engine::Object> feaverHandObject;  // shown only during fever
  engine::Ref<engine::Button> feaverButton;
  engine::Ref<engine::Text> feaverTimeText;      // may be absent

  // The fever routine's clock, set up again whenever the routine starts. Dates are game-clock
  // milliseconds since 1970; the period has not begun while its start is absent.
  struct FeverClock {
    bool isFeaver = false;
    std::optional<std::int64_t> preShowAdsDatetime;
    double showAdsIntervalSeconds = 60;
    engine::Ref<engine::Animator> feaverAnimator;
  };
  FeverClock& clock() { return mClock; }
  bool isOn() const { return mClock.isFeaver; }

  // A whole number drawn uniformly from `min` to `max`, both included. Empty: the engine's shared
  // generator. Tests put a scripted one here.
  std::function<int(int min, int max)> feverDraw;

  // The routine the board runs while its scene lives; it ticks once a second of game time over the
  // server clock.
  engine::Routine run();
  // One tick of the fever clock at game-clock time `now` (milliseconds since 1970).
  void tick(std::int64_t now);
  void switchTo(bool on);
  // The fever button: offers a rewarded video for a random board item while fever is on.
  void onButton();
  // Requests a full-screen advertisement at the first new game of a run and then at every second
  // one. `currentDay` is the day before the new game's increase.
  void checkAndShowFullScreenAds(int currentDay);

  int preDayOfShowAds = 0;
  int showInterval = 0;

 private:
  int draw(int min, int maxIncluded);
  // The next waiting period after a video that ended, watched or not: 5 to 10 minutes.
  void restartPeriod();

  Host& mBoard;
  FeverClock mClock;
  // Read by the video's answers, which may come after the board has gone.
  std::shared_ptr<FeverTime*> mAlive = std::make_shared<FeverTime*>(this);
};

}  // namespace game
