/*
 * Manages popups as a stack of requests whose front is the top one, with a map from handle to
 * request kept in step with it. Each popup type has one panel, shared by its requests: showing a
 * request hides the panel of the old top and fills its own, and hiding the top fills the panel
 * again from the request below. Buttons are wired anew on each fill and call the request's
 * callbacks with its handle. Pressing a button does not close a popup by itself; the callback has
 * to hide that handle.
 */
#include "game/ui/Popup.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/audio/EffectPlayer.h"
#include "game/progression/GameSetting.h"
#include "game/base/SceneInstance.h"
#include "game/services/SocialHelper.h"
#include "game/ui/ExitQuestion.h"
#include "game/base/LanguageChoice.h"
#include "game/base/LocalizationManager.h"
#include "game/base/LocalizedText.h"

namespace game {
namespace {

void setLabel(engine::Button* button, const std::string& text) {
  if (!button) return;
  if (auto* label = button->object().getComponentInChildren<engine::Text>(true)) label->text = text;
}

void setActive(engine::Object* object, bool active) {
  if (object) object->setActive(active);
}

}  // namespace

void Popup::awake() { claimSceneInstance(instance, this); }

void Popup::start() {
  // ShowSetting() and ShowCredit() copy these callbacks into their requests, so they have to be
  // set first. A request made before start() gets an empty one, and its close button then does
  // nothing.
  _sCloseCallback = [this](int handle, const std::vector<std::any>&) { HideSetting(handle); };
  _sCreditCloseCallback = [this](int handle, const std::vector<std::any>&) { HidePopup(handle); };

  if (_sRanking) {
    _sRanking->onClick.addListener([this] {
      playButtonTouch();
      SocialHelper::instance()->showLeaderboard();
    });
  }
  if (_sCoupon) {
    _sCoupon->onClick.addListener([this] {
      playButtonTouch();
      showCoupon([this](int handle, const std::vector<std::any>& args) {
                   // The pointer form of any_cast gives null for another type instead of throwing,
                   // so a missing or foreign argument becomes an empty code. wire() passes the
                   // typed text as the first argument.
                   const std::string* code = args.empty() ? nullptr : std::any_cast<std::string>(&args.front());
                   issueCoupon(handle, code ? *code : std::string());
                 },
                 [this](int handle, const std::vector<std::any>&) { hideCoupon(handle); });
    });
  }
  if (_sSoundMute) {
    _sSoundMute->onClick.addListener([this] {
      if (_sSoundMuteToggle) _sSoundMuteToggle->setIsOn(!_sSoundMuteToggle->isOn());
      playButtonTouch();
    });
  }
  if (_sTileValues) {
    _sTileValues->onClick.addListener([this] {
      if (_sTileValuesToggle) _sTileValuesToggle->setIsOn(!_sTileValuesToggle->isOn());
      playButtonTouch();
    });
  }
  if (_sLanguage) {
    // Fills in the caption once at the start, before the button has been pressed.
    showLanguageChoice();
    _sLanguage->onClick.addListener([this] {
      playButtonTouch();
      if (LocalizationManager* texts = LocalizationManager::instance.get()) {
        texts->applyLanguageChoice(nextLanguageChoice(storedLanguageChoice()));
      }
      // The caption is read back from the stored choice, so without a LocalizationManager it goes
      // on showing the unchanged one.
      showLanguageChoice();
    });
  }
  if (_sCredit) {
    _sCredit->onClick.addListener([this] {
      playButtonTouch();
      ShowCredit();
    });
  }
  if (_sExitGame) {
    _sExitGame->onClick.addListener([this] {
      playButtonTouch();
      askToLeaveGame(false);
    });
  }
}

void Popup::showLanguageChoice() {
  if (!_sLanguage) return;
  if (auto* caption = _sLanguage->object().getComponentInChildren<LocalizedText>(true)) {
    // The argument is set before the update call, which rebuilds the text with it.
    caption->textArgument = languageChoiceName(storedLanguageChoice());
    caption->UpdateLocalizedText();
  }
}

int Popup::ShowNotice(const std::string& title, const std::string& desc, Callback onConfirm, Callback onCancel) {
  return ShowNotice(title, desc, std::string(), std::move(onConfirm), std::move(onCancel), {}, {});
}

int Popup::ShowNotice(const std::string& title, const std::string& desc, const std::string& icon, Callback onConfirm,
                      Callback onCancel) {
  return ShowNotice(title, desc, icon, std::move(onConfirm), std::move(onCancel), {}, {});
}

// The other two overloads end here. An empty icon selects the plain layout, empty button texts
// select the standard labels, and an empty onCancel hides the cancel button; fill() makes these
// choices.
int Popup::ShowNotice(const std::string& title, const std::string& desc, const std::string& icon, Callback onConfirm,
                      Callback onCancel, const std::string& confirmText, const std::string& cancelText) {
  auto item = std::make_shared<PopupItem>(PopupType::Notice);
  item->title = title;
  item->description = desc;
  item->icon = icon;
  item->onConfirm = std::move(onConfirm);
  item->onCancel = std::move(onCancel);
  item->confirmText = confirmText;
  item->cancelText = cancelText;
  return show(std::move(item));
}

// Carries no callbacks and is skipped by CancelCurrentShowingPopup(), so the player cannot dismiss
// it. Whoever shows it has to keep the handle and hide it.
int Popup::ShowWaitingPopup() { return show(std::make_shared<PopupItem>(PopupType::Waiting)); }

int Popup::ShowSetting() {
  auto item = std::make_shared<PopupItem>(PopupType::Setting);
  item->onCancel = _sCloseCallback;
  return show(std::move(item));
}

int Popup::ShowFeaver(Callback onConfirm, Callback onCancel) {
  auto item = std::make_shared<PopupItem>(PopupType::Feaver);
  item->onConfirm = std::move(onConfirm);
  item->onCancel = std::move(onCancel);
  return show(std::move(item));
}

int Popup::ShowCredit() {
  auto item = std::make_shared<PopupItem>(PopupType::Credit);
  item->onCancel = _sCreditCloseCallback;
  return show(std::move(item));
}

int Popup::showCoupon(Callback onConfirm, Callback onCancel) {
  auto item = std::make_shared<PopupItem>(PopupType::Coupon);
  item->onConfirm = std::move(onConfirm);
  item->onCancel = std::move(onCancel);
  return show(std::move(item));
}

int Popup::show(std::shared_ptr<PopupItem> item) {
  // The handle is read first because `item` is empty after the move.
  const int handle = item->handle();
  ShowPopup(std::move(item));
  return handle;
}

void Popup::ShowPopup(std::shared_ptr<PopupItem> item) {
  if (!item) return;
  // Must come before fill(). When a second notice covers a first, both use the same panel, and
  // hiding it after the fill would leave the new notice invisible.
  if (!popupStack.empty()) setPanelActive(popupStack.front()->type, false);
  if (!popupHandleMap.count(item->handle())) {
    popupStack.insert(popupStack.begin(), item);
    popupHandleMap.emplace(item->handle(), item);
  } else {
    // Shown again while on the stack: it moves to the top instead of being added twice.
    std::erase(popupStack, popupHandleMap[item->handle()]);
    popupStack.insert(popupStack.begin(), item);
    popupHandleMap[item->handle()] = item;
  }
  fill(item);
  updateBackground();
}

// An unknown or already hidden handle is ignored, so hiding twice does no harm. A request below
// the top is removed without touching the panels, since its own is not the one on show.
void Popup::HidePopup(int handle) {
  auto it = popupHandleMap.find(handle);
  if (it == popupHandleMap.end()) return;
  // Copies the pointer out of the map, because erasing the entry would otherwise leave nothing to
  // compare and remove from the stack.
  const std::shared_ptr<PopupItem> item = it->second;
  const bool wasTop = !popupStack.empty() && popupStack.front() == item;
  popupHandleMap.erase(it);
  std::erase(popupStack, item);
  if (wasTop) {
    setPanelActive(item->type, false);
    // The panel may have shown another request of the same type meanwhile, so it is filled again
    // and not just switched on.
    if (!popupStack.empty()) fill(popupStack.front());
  }
  updateBackground();
}

// Acts only when the top popup is of this type; one lying deeper in the stack stays where it is.
void Popup::hideTopOf(PopupType type) {
  if (popupStack.empty() || popupStack.front()->type != type) return;
  HidePopup(popupStack.front()->handle());
}

void Popup::CancelCurrentShowingPopup() {
  if (popupStack.empty()) return;
  // Holds its own reference, because onCancel normally hides the popup and takes it off the stack
  // while the callback is still running.
  const std::shared_ptr<PopupItem> item = popupStack.front();
  // A waiting popup swallows the cancel, and the popups beneath it are not cancelled in its place.
  if (item->type == PopupType::Waiting) return;
  if (item->onCancel) item->onCancel(item->handle(), {});
}

// Gives null for a panel that the scene did not provide, which setActive() accepts.
engine::Object* Popup::panelOf(PopupType type) const {
  switch (type) {
    case PopupType::Notice: return noticePopup.get();
    case PopupType::Setting: return settingPopup.get();
    case PopupType::Waiting: return waitingPopup.get();
    case PopupType::Feaver: return feaverPopup.get();
    case PopupType::Credit: return _sCreditPanel.get();
    case PopupType::Coupon: return couponPanel.get();
  }
  return nullptr;
}

void Popup::setPanelActive(PopupType type, bool active) { setActive(panelOf(type), active); }

void Popup::updateBackground() { setActive(background.get(), !popupStack.empty()); }

// Connects a shared button to one request. The listener holds a weak pointer, so a button left
// wired after its popup closed does not keep the request alive, and a press on it ends once the
// request is gone.
void Popup::wire(engine::Button* button, std::weak_ptr<PopupItem> item, bool confirm) {
  if (!button) return;
  // Without this, each fill would add a listener, and one press would also run the callbacks of
  // earlier requests still on the stack.
  button->onClick.removeAllListeners();
  button->onClick.addListener([this, item, confirm] {
    playButtonTouch();
    const std::shared_ptr<PopupItem> request = item.lock();
    if (!request) return;
    const Callback& callback = confirm ? request->onConfirm : request->onCancel;
    if (!callback) return;
    std::vector<std::any> args;
    if (request->type == PopupType::Coupon && confirm) {
      // The text is read at the press, so the callback gets what the field holds then and not what
      // it held when the popup opened.
      args.emplace_back(couponInput ? couponInput->text() : std::string());
    }
    // The callback may close this popup and free the request; keep it alive for the call.
    const Callback keep = callback;
    keep(request->handle(), args);
  });
}

// Runs when a request is shown and again when it returns to the top. Everything that varies
// between requests is written each time, so nothing of the previous one remains on the shared
// panel.
void Popup::fill(const std::shared_ptr<PopupItem>& item) {
  setPanelActive(item->type, true);
  switch (item->type) {
    case PopupType::Notice: {
      if (_nTitle) _nTitle->text = item->title;
      // The icon decides where the description goes: into _unlockDescription beside the icon, or
      // into _nComment without one. The other text is switched off.
      const bool withIcon = !item->icon.empty();
      if (_unlockIcon) {
        _unlockIcon->object().setActive(withIcon);
        if (withIcon) _unlockIcon->sprite = item->icon;
      }
      if (_unlockDescription) {
        _unlockDescription->object().setActive(withIcon);
        if (withIcon) _unlockDescription->text = item->description;
      }
      if (_nComment) {
        _nComment->object().setActive(!withIcon);
        if (!withIcon) _nComment->text = item->description;
      }
      wire(_nConfirm.get(), item, true);
      setLabel(_nConfirm.get(), item->confirmText.empty() ? L("Popup_Btn_Confirm") : item->confirmText);
      if (_nCancel) {
        // Without a cancel callback the button would do nothing, so it is hidden and the notice
        // can only be confirmed.
        _nCancel->object().setActive(static_cast<bool>(item->onCancel));
        wire(_nCancel.get(), item, false);
        setLabel(_nCancel.get(), item->cancelText.empty() ? L("Popup_Btn_Cancel") : item->cancelText);
      }
      break;
    }
    case PopupType::Setting:
      wire(_sClose.get(), item, false);
      break;
    case PopupType::Waiting:
      break;
    case PopupType::Feaver:
      wire(_fConfirm.get(), item, true);
      wire(_fCancel.get(), item, false);
      break;
    case PopupType::Credit:
      wire(_sCreditCloseButton.get(), item, false);
      break;
    case PopupType::Coupon:
      // Clears the field on every fill, so a code typed before another popup covered this one is
      // gone when it comes back.
      if (couponInput) couponInput->setText({});
      wire(couponConfirm.get(), item, true);
      wire(couponCancel.get(), item, false);
      break;
  }
}

void Popup::playButtonTouch() {
  if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->buttonTouch, false);
}

}  // namespace game
