#include "game/ui/Popup.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/audio/EffectPlayer.h"
#include "game/progression/GameSetting.h"
#include "game/services/SocialHelper.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/PopupLayout.h"

namespace game {
namespace {

// The popup layer on a canvas of its own, with the English texts and a button click to hear.
class PopupTest : public ::testing::Test {
 protected:
  // The popup layer is built last, after the localisation manager, because building the settings
  // panel already updates the version text.
  PopupTest() {
    engine::World& world = engine.world();
    engine::World::BuildScope scope(world);
    auto& texts = world.createObject("LocalizationManager").addComponent<LocalizationManager>();
    texts.edtorLanguage = DeviceLanguage::English;
    auto click = std::make_shared<engine::AudioClip>();
    // The clip needs some length: record asks whether the click is still playing at the moment a
    // callback runs.
    click->samples.assign(4800, 0.1f);
    world.createObject("Content").addComponent<GameSetting>().buttonTouch = click;
    effects = &world.createObject("EffectPlayer").addComponent<EffectPlayer>();
    engine::Object& canvas = world.createObject("Canvas");
    popup = &buildPopupLayer(world, canvas);
  }
  void SetUp() override {
    engine.runFrame();  // start: the settings buttons are wired
  }
  // Makes a callback that appends an entry such as "confirm:7" for handle 7. The sound is sampled
  // inside the callback, which is what lets a test prove that the click came first. The name is
  // captured by value because the callback outlives this call.
  Callback record(std::string name) {
    return [this, name](int handle, const std::vector<std::any>& args) {
      calls.push_back(name + ":" + std::to_string(handle));
      touchHeard.push_back(effects->IsPlaying());
      lastArgs = args;
    };
  }
  Callback closeNotice() {
    return [this](int handle, const std::vector<std::any>&) { popup->HideNotice(handle); };
  }
  // Looks at the object's own switch, not at its parents'. An empty reference counts as not
  // visible.
  bool visible(const engine::Ref<engine::Object>& panel) const { return panel && panel->activeSelf(); }
  // The argument true includes inactive children, so the caption of a hidden button can be read
  // too.
  std::string caption(const engine::Ref<engine::Button>& b) const {
    return b->object().getComponentInChildren<engine::Text>(true)->text;
  }

  // The member has the namespace's name, yet engine::World still finds the namespace, since lookup
  // before "::" ignores variables. The world in it owns the objects behind popup and effects, so
  // those pointers are valid only as long as this member lives.
  engine::Engine engine;
  Popup* popup = nullptr;
  EffectPlayer* effects = nullptr;
  std::vector<std::string> calls;
  std::vector<bool> touchHeard;
  std::vector<std::any> lastArgs;
};

// nextHandle only looks at the next number without taking it, as the first popup then receives
// exactly that one. The test counts from this value instead of a fixed start. At the end the
// notice and the second waiting popup are open, hence the count of 2.
TEST_F(PopupTest, HandlesCountUpAndAreNeverReused) {
  const int first = PopupItem::nextHandle();
  const int a = popup->ShowNotice("A", "a", record("a"), nullptr);
  const int b = popup->ShowWaitingPopup();
  EXPECT_EQ(a, first);
  EXPECT_EQ(b, first + 1);
  popup->HidePopup(b);
  EXPECT_EQ(popup->ShowWaitingPopup(), first + 2);
  EXPECT_EQ(popup->GetPopupCount(), 2);
}

// Both requests stay on the stack while only the top one is shown. When the notice comes back, its
// texts and both callbacks must work as before, so the test checks the words and presses both
// buttons.
TEST_F(PopupTest, WaitingOverANoticeHidesItAndClosingBringsItBackWorking) {
  EXPECT_FALSE(visible(popup->background));
  const int notice = popup->ShowNotice("Title", "Body", record("confirm"), record("cancel"));
  EXPECT_TRUE(visible(popup->background));
  EXPECT_TRUE(visible(popup->noticePopup));
  const int waiting = popup->ShowWaitingPopup();
  EXPECT_FALSE(visible(popup->noticePopup));
  EXPECT_TRUE(visible(popup->waitingPopup));
  popup->HideWaitingPopup(waiting);
  EXPECT_FALSE(visible(popup->waitingPopup));
  ASSERT_TRUE(visible(popup->noticePopup));
  EXPECT_EQ(popup->_nTitle->text, "Title");
  EXPECT_EQ(popup->_nComment->text, "Body");
  EXPECT_TRUE(popup->_nConfirm->press());
  EXPECT_TRUE(popup->_nCancel->press());
  EXPECT_EQ(calls, (std::vector<std::string>{"confirm:" + std::to_string(notice), "cancel:" + std::to_string(notice)}));
  EXPECT_EQ(touchHeard, (std::vector<bool>{true, true})) << "the click sounds before the callback runs";
  EXPECT_EQ(popup->GetPopupCount(), 1) << "pressing a button never closes a popup on its own";
  popup->HideNotice(notice);
  EXPECT_FALSE(visible(popup->background));
  EXPECT_FALSE(visible(popup->noticePopup));
}

// A request can be removed from under the top one without changing what is shown. After that its
// handle is as unknown as the invented 12345678, and both are ignored. The size of the handle map
// shows that the removed request has left the map as well as the stack.
TEST_F(PopupTest, ClosingBelowTheTopOrAnUnknownHandleLeavesTheScreenAlone) {
  const int below = popup->ShowNotice("Below", "b", record("below"), nullptr);
  const int top = popup->ShowFeaver(record("fever"), record("no"));
  popup->HideNotice(below);
  EXPECT_EQ(popup->GetPopupCount(), 1);
  EXPECT_TRUE(visible(popup->feaverPopup));
  EXPECT_FALSE(visible(popup->noticePopup));
  popup->HidePopup(below);
  popup->HidePopup(12345678);
  EXPECT_EQ(popup->GetPopupCount(), 1);
  EXPECT_EQ(popup->top()->handle(), top);
  EXPECT_EQ(popup->popupHandleMap.size(), 1u);
}

// The stack is waiting, then notice. Hiding a waiting popup without a handle meets a notice on top
// and does nothing, though a waiting popup lies below; once the notice is gone, the same call
// closes it.
TEST_F(PopupTest, HideWithoutHandleClosesOnlyATopOfThatKind) {
  popup->ShowWaitingPopup();
  popup->ShowNotice("N", "n", record("n"), nullptr);
  popup->HideWaitingPopup();
  EXPECT_EQ(popup->GetPopupCount(), 2);
  popup->HideSetting();
  EXPECT_EQ(popup->GetPopupCount(), 2);
  popup->HideNotice();
  EXPECT_EQ(popup->GetPopupCount(), 1);
  EXPECT_TRUE(visible(popup->waitingPopup));
  popup->HideWaitingPopup();
  EXPECT_EQ(popup->GetPopupCount(), 0);
  popup->HideNotice();  // an empty stack: nothing
  EXPECT_EQ(popup->GetPopupCount(), 0);
}

// The back key has three outcomes: a notice without a cancel callback and a waiting popup ignore
// it, the settings panel closes at once, and a notice with a cancel callback has that callback run
// but stays open.
TEST_F(PopupTest, BackKeyCancelRule) {
  popup->ShowNotice("No cancel", "n", record("confirm"), nullptr);
  EXPECT_FALSE(popup->_nCancel->object().activeSelf()) << "no cancel callback, no cancel button";
  popup->CancelCurrentShowingPopup();
  EXPECT_TRUE(calls.empty());
  popup->ShowWaitingPopup();
  popup->CancelCurrentShowingPopup();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(popup->GetPopupCount(), 2);
  popup->HideWaitingPopup();
  popup->HideNotice();
  popup->ShowSetting();
  EXPECT_TRUE(visible(popup->settingPopup));
  popup->CancelCurrentShowingPopup();
  EXPECT_EQ(popup->GetPopupCount(), 0);
  EXPECT_FALSE(visible(popup->settingPopup));
  const int notice = popup->ShowNotice("Cancel", "c", record("confirm"), record("cancel"));
  popup->CancelCurrentShowingPopup();
  EXPECT_EQ(calls, (std::vector<std::string>{"cancel:" + std::to_string(notice)}));
  EXPECT_EQ(popup->GetPopupCount(), 1) << "the callback decides whether to close";
}

// The icon argument chooses the layout: with a path, the body text goes to the description under
// the icon; with an empty string it goes to the comment. Empty button labels fall back to the
// localised "OK" and "Cancel".
TEST_F(PopupTest, NoticeLayoutsAndButtonLabels) {
  popup->ShowNotice("New", "Hip Hop Unlocked", "Icons/dance", record("show"), record("later"), "Show me", "Later");
  EXPECT_TRUE(popup->_unlockIcon->object().activeSelf());
  EXPECT_EQ(popup->_unlockIcon->sprite, "Icons/dance");
  EXPECT_EQ(popup->_unlockDescription->text, "Hip Hop Unlocked");
  EXPECT_TRUE(popup->_unlockDescription->object().activeSelf());
  EXPECT_FALSE(popup->_nComment->object().activeSelf());
  EXPECT_EQ(caption(popup->_nConfirm), "Show me");
  EXPECT_EQ(caption(popup->_nCancel), "Later");
  popup->HideNotice();
  popup->ShowNotice("Plain", "Words", "", record("ok"), record("no"), "", "");
  EXPECT_FALSE(popup->_unlockIcon->object().activeSelf());
  EXPECT_FALSE(popup->_unlockDescription->object().activeSelf());
  EXPECT_TRUE(popup->_nComment->object().activeSelf());
  EXPECT_EQ(popup->_nComment->text, "Words");
  EXPECT_EQ(caption(popup->_nConfirm), "OK");
  EXPECT_EQ(caption(popup->_nCancel), "Cancel");
}

// Both notices use the same panel and buttons. One press must reach one request, so callbacks from
// an earlier showing may not remain attached: the two presses give exactly two entries.
TEST_F(PopupTest, ButtonsCallOnlyTheRequestOnTop) {
  const int first = popup->ShowNotice("1", "", record("first"), record("first-cancel"));
  const int second = popup->ShowNotice("2", "", record("second"), nullptr);
  popup->_nConfirm->press();
  popup->HideNotice(second);
  popup->_nConfirm->press();
  EXPECT_EQ(calls, (std::vector<std::string>{"second:" + std::to_string(second), "first:" + std::to_string(first)}));
}

TEST_F(PopupTest, SettingsPanelButtons) {
  engine::LogCapture log;
  popup->ShowSetting();
  // The starting state is read, not assumed, and the second press puts it back.
  const bool soundOn = popup->_sSoundMuteToggle->isOn();
  popup->_sSoundMute->press();
  EXPECT_EQ(popup->_sSoundMuteToggle->isOn(), !soundOn);
  popup->_sSoundMute->press();
  EXPECT_EQ(popup->_sSoundMuteToggle->isOn(), soundOn);

  std::vector<bool> clickBeforeScreen;
  // The lambda refers to a local vector, while the helper it is stored in is reached through a
  // shared instance. It is therefore cleared again before the test ends, or a later call would
  // touch a vector that no longer exists.
  game::SocialHelper::instance()->openDesktopLeaderboard = [&] { clickBeforeScreen.push_back(effects->IsPlaying()); };
  popup->_sRanking->press();
  EXPECT_EQ(clickBeforeScreen, std::vector<bool>{true}) << "the click sounds, then the leaderboard screen opens";
  game::SocialHelper::instance()->openDesktopLeaderboard = nullptr;
  EXPECT_EQ(popup->GetPopupCount(), 1);

  // The credits replace the settings panel on screen. The back key and the credits' own close
  // button must both lead back to the settings, not out of them.
  popup->_sCredit->press();
  EXPECT_TRUE(visible(popup->_sCreditPanel));
  EXPECT_FALSE(visible(popup->settingPopup));
  popup->CancelCurrentShowingPopup();
  EXPECT_FALSE(visible(popup->_sCreditPanel));
  EXPECT_TRUE(visible(popup->settingPopup));
  popup->_sCredit->press();
  popup->_sCreditCloseButton->press();
  EXPECT_TRUE(visible(popup->settingPopup));

  // Leaving asks first, through a notice on top of the settings. Here cancel does close the
  // notice, because the manager supplies the callback.
  popup->_sExitGame->press();
  ASSERT_TRUE(visible(popup->noticePopup));
  EXPECT_EQ(popup->_nTitle->text, "Leave the game");
  EXPECT_EQ(popup->_nComment->text, "Save your progress and leave the game?");
  popup->_nCancel->press();
  EXPECT_TRUE(visible(popup->settingPopup));

  popup->_sClose->press();
  EXPECT_EQ(popup->GetPopupCount(), 0);
}

// Text left in the field by a cancelled visit must not appear in the next one. The confirm
// callback receives the typed text as its single argument, and has to take it from there: covering
// the panel with a waiting popup and returning to it empties the field.
TEST_F(PopupTest, CouponPanelHandsOverTheTypedTextAndStartsEmpty) {
  popup->ShowSetting();
  popup->_sCoupon->press();
  ASSERT_TRUE(visible(popup->couponPanel));
  popup->couponInput->setText("쿠폰2024");
  popup->couponCancel->press();
  EXPECT_TRUE(visible(popup->settingPopup));

  const int handle = popup->showCoupon(record("redeem"), record("cancel"));
  EXPECT_EQ(popup->couponInput->text(), "");
  popup->couponInput->setText("DANCE-2024");
  popup->couponConfirm->press();
  ASSERT_EQ(calls, (std::vector<std::string>{"redeem:" + std::to_string(handle)}));
  ASSERT_EQ(lastArgs.size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(lastArgs[0]), "DANCE-2024");
  const int waiting = popup->ShowWaitingPopup();
  popup->HidePopup(waiting);
  EXPECT_EQ(popup->couponInput->text(), "") << "shown again, the input is emptied";
}

// Both buttons can be pressed in turn because neither recording callback closes the panel;
// HideFeaver does that at the end.
TEST_F(PopupTest, FeverPanelCallsItsTwoCallbacks) {
  const int fever = popup->ShowFeaver(record("watch"), record("skip"));
  popup->_fConfirm->press();
  popup->_fCancel->press();
  EXPECT_EQ(calls, (std::vector<std::string>{"watch:" + std::to_string(fever), "skip:" + std::to_string(fever)}));
  popup->HideFeaver();
  EXPECT_EQ(popup->GetPopupCount(), 0);
}

}  // namespace
}  // namespace game
