// The game's one modal-dialog service. Requests form a stack: only the newest is visible, the
// ones below come back when it closes, and the dimming background stays up while any request is
// on the stack. Each request has a handle, so its opener can close exactly that popup later,
// whether or not it is still on top. Also owns the settings panel and its credits panel.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Controls.h"
#include "game/base/Callback.h"
#include "game/services/StartupFindings.h"
#include "game/ui/PopupItem.h"

namespace game {

class Popup : public engine::Behaviour {
 public:
  static inline engine::Ref<Popup> instance;
  // What the start-up found: the coupon box sends the player's user code.
  std::shared_ptr<const StartupFindings> startup = std::make_shared<StartupFindings>();

  // Panels and their controls, set by the scene builder.
  engine::Ref<engine::Object> background;
  engine::Ref<engine::Object> noticePopup;
  engine::Ref<engine::Text> _nTitle, _nComment;
  engine::Ref<engine::Button> _nConfirm, _nCancel;
  engine::Ref<engine::Image> _unlockIcon;
  engine::Ref<engine::Text> _unlockDescription;
  engine::Ref<engine::Object> settingPopup;
  engine::Ref<engine::Button> _sClose, _sRanking, _sCoupon, _sSoundMute;
  engine::Ref<engine::Toggle> _sSoundMuteToggle;
  engine::Ref<engine::Button> _sTileValues;
  engine::Ref<engine::Toggle> _sTileValuesToggle;
  engine::Ref<engine::Button> _sLanguage, _sCredit, _sExitGame;
  engine::Ref<engine::Object> _sCreditPanel;
  engine::Ref<engine::Button> _sCreditCloseButton;
  engine::Ref<engine::Object> waitingPopup;
  engine::Ref<engine::Object> feaverPopup;
  engine::Ref<engine::Button> _fConfirm, _fCancel;
  engine::Ref<engine::Object> couponPanel;
  engine::Ref<engine::InputField> couponInput;
  engine::Ref<engine::Button> couponConfirm, couponCancel;

  // The stack, top at position 0, and the requests on it by handle.
  std::vector<std::shared_ptr<PopupItem>> popupStack;
  std::unordered_map<int, std::shared_ptr<PopupItem>> popupHandleMap;

  // Close the request whose handle they receive; made when the manager starts.
  Callback _sCloseCallback;
  Callback _sCreditCloseCallback;

  void awake() override;
  // Wires the settings panel's fixed buttons and makes the two close callbacks.
  void start() override;

  // `onConfirm` is required. Without `onCancel` the notice has no cancel button and the back key
  // leaves it open. `icon` (a picture, or empty) switches to the unlock layout. Empty button
  // texts give the localised "Popup_Btn_Confirm" and "Popup_Btn_Cancel".
  int ShowNotice(const std::string& title, const std::string& desc, Callback onConfirm, Callback onCancel);
  int ShowNotice(const std::string& title, const std::string& desc, const std::string& icon, Callback onConfirm,
                 Callback onCancel);
  int ShowNotice(const std::string& title, const std::string& desc, const std::string& icon, Callback onConfirm,
                 Callback onCancel, const std::string& confirmText, const std::string& cancelText);
  int ShowWaitingPopup();
  int ShowSetting();
  int ShowFeaver(Callback onConfirm, Callback onCancel);
  int ShowCredit();
  // The coupon panel: confirm passes the typed text as the one argument.
  int showCoupon(Callback onConfirm, Callback onCancel);

  void HideNotice(int handle) { HidePopup(handle); }
  void HideWaitingPopup(int handle) { HidePopup(handle); }
  void HideSetting(int handle) { HidePopup(handle); }
  void HideFeaver(int handle) { HidePopup(handle); }
  void hideCoupon(int handle) { HidePopup(handle); }
  // Close the top request, only when it is of that kind.
  void HideNotice() { hideTopOf(PopupType::Notice); }
  void HideWaitingPopup() { hideTopOf(PopupType::Waiting); }
  void HideSetting() { hideTopOf(PopupType::Setting); }
  void HideFeaver() { hideTopOf(PopupType::Feaver); }

  // The back key: asks the top request's cancel callback (never a waiting popup's). Nothing is
  // closed here; the callback decides.
  void CancelCurrentShowingPopup();
  int GetPopupCount() const { return static_cast<int>(popupStack.size()); }
  // The request on top, or nullptr.
  const PopupItem* top() const { return popupStack.empty() ? nullptr : popupStack.front().get(); }

  void ShowPopup(std::shared_ptr<PopupItem> item);
  void HidePopup(int handle);

  // The coupon redemption the coupon panel's confirm hands its text to.
  void issueCoupon(int handle, const std::string& couponCode);
  engine::Routine processCouponIssue(std::string couponCode, std::string userCode, float timeoutSeconds,
                                     int couponHandle, int waitingHandle);
  engine::Routine processCouponConfirm(std::string couponCode, std::string userCode, float timeoutSeconds,
                                       int couponHandle, int waitingHandle);
  // The preferences key of the redemptions waiting for their answers, one per code and player: a
  // retry of the same code by the same player sends its id again, so a confirm whose answer was
  // lost is answered once more, whatever other codes were typed meanwhile.
  static constexpr const char* kCouponRedemptionKey = "CouponRedemption";
  static constexpr size_t kMaxPendingRedemptions = 32;

 private:
  // The language button's caption names the choice the preferences hold.
  void showLanguageChoice();
  int show(std::shared_ptr<PopupItem> item);
  void hideTopOf(PopupType type);
  engine::Object* panelOf(PopupType type) const;
  void setPanelActive(PopupType type, bool active);
  // Activates the request's panel, fills it and rewires its per-request buttons.
  void fill(const std::shared_ptr<PopupItem>& item);
  void updateBackground();
  // The listener of a per-request button: the click, then the request's callback.
  void wire(engine::Button* button, std::weak_ptr<PopupItem> item, bool confirm);
  void playButtonTouch();
};

}  // namespace game
