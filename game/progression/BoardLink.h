// What the screens around the board (the shops, the popups, the exit question, the touch guards)
// may ask of it: the player's record, its saving, and the few board actions they start. The board
// controller is the one implementation and claims the link when it wakes, so these screens never
// see the controller itself. Like a scene instance, the link reads as absent once its board is
// destroyed, without being reset.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "game/progression/UserData.h"

namespace game {

class BoardLink {
 public:
  // The board of the running scene; null when there is none (or it is gone).
  static BoardLink* current() { return sOwner.expired() ? nullptr : sLink; }

  virtual UserData& record() = 0;
  // Keeps the record on the device and, when `bSaveOnline`, in the cloud; `resultCallback`
  // hears whether the cloud took it.
  virtual void SaveData(bool bSaveOnline, std::function<void(bool)> resultCallback) = 0;
  // The balance and the item counts on the board, after the record changed them.
  virtual void UpdateCoins() = 0;
  virtual void UpdateItemCountText() = 0;
  virtual void ChangeDance(int index) = 0;
  virtual void QuitGame() = 0;
  virtual void setExitAsked(bool asked) = 0;
  // The board has turned to face the player and takes touches.
  virtual bool ready() const = 0;
  virtual void HideStage() = 0;
  virtual void ShowStage() = 0;
  // The next touch on the board is swallowed (it closed a popup).
  virtual void saveNextTouch() = 0;
  // The board's shop panel, or null.
  virtual engine::Object* shopPanel() = 0;

 protected:
  ~BoardLink() = default;
  // The first board to wake claims the link, as a scene instance claims its field.
  void claimLink(engine::Object& owner) {
    if (current()) return;
    sOwner = owner.weak_from_this();
    sLink = this;
  }

 private:
  static inline std::weak_ptr<engine::Object> sOwner;
  static inline BoardLink* sLink = nullptr;
};

}  // namespace game
