// The popups in a real window, portrait and landscape: a dialog is modal (no key, pad or click
// reaches the board or its buttons behind it), and what the player types shows once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/platform/sdl/SdlEventQueue.h"
#include "game/board/MetroGame.h"
#include "game/ui/LeaderboardScreen.h"
#include "game/ui/Popup.h"
#include "game/ui/PopupItem.h"
#include "tests/window/BoardWindowFixture.h"

namespace {

using game::Popup;

// One row of the table below. `panel` is called only after `open` has run and frames have been
// drawn, so it looks the dialog's root object up at that moment instead of holding a pointer from
// before it was shown.
struct OpenDialog {
  const char* name;
  std::function<void(Popup&)> open;
  std::function<engine::Object*(Popup&)> panel;
};

// A dialog added here must bring the popup count to exactly one and leave at least two of the four
// board buttons uncovered, or the modal test fails.
const OpenDialog kDialogs[] = {
    {"settings", [](Popup& p) { p.ShowSetting(); }, [](Popup& p) { return p.settingPopup.get(); }},
    {"coupon", [](Popup& p) { p.showCoupon(nullptr, nullptr); }, [](Popup& p) { return p.couponPanel.get(); }},
    {"unlock notice",
     [](Popup& p) { p.ShowNotice("New Dance", "A new dance", "Textures/UI/Lock", [](int, const auto&) {}, nullptr); },
     [](Popup& p) { return p.noticePopup.get(); }},
};

class DialogsTest : public test::BoardWindowFixture {
 protected:
  // Press and release go into separate frames, so the app handles each on its own. Coordinates are
  // cut to whole pixels, 270.5 to 270. A failed ASSERT leaves this helper only, and the calling
  // test runs on.
  void clickAt(engine::Vec2 at) {
    for (bool down : {true, false}) {
      ASSERT_TRUE(engine::pushLeftMouseButton(static_cast<int>(at.x), static_cast<int>(at.y), down));
      drawFrames(1);
    }
  }
  // Needs a drawn frame after the control appears. A drawn control at x 100 with width 40 gives
  // 120; an undrawn one records a failure and yields a default point.
  engine::Vec2 middleOf(engine::Object& o) {
    const auto r = mApp->painter().controlRect(o);
    EXPECT_TRUE(r.has_value()) << o.name() << " was not drawn";
    return r ? engine::Vec2{r->x + r->w / 2, r->y + r->h / 2} : engine::Vec2{};
  }
  // Clicks the middle of a control where the painter drew it in the last frame.
  void clickControl(engine::Object& o) { clickAt(middleOf(o)); }
  // Whether one of the dialog's own controls lies over the point: a click there is the dialog's.
  bool onDialogControl(engine::Object& panel, engine::Vec2 at) {
    // The panel's own rectangle counts too. An object without a rectangle does not end the search,
    // as its children may still have been drawn.
    if (auto r = mApp->painter().controlRect(panel); r && r->contains(at)) return true;
    for (engine::Object* child : panel.transform().children()) {
      if (onDialogControl(*child, at)) return true;
    }
    return false;
  }
  // The top row can merge and the 4 and 8 can slide, so an arrow that got through would change the
  // grid.
  void setBoardWithMoves() {
    setBoard({2, 0, 0, 2,  //
              0, 4, 0, 0,  //
              0, 0, 8, 0,  //
              0, 0, 0, 0});
  }
};

TEST_P(DialogsTest, NoKeyPadOrClickReachesTheBoardBehindAPopup) {
  game::MetroGame& b = board();
  // The fever offer is switched on and Ban gets a count before any dialog opens, so that a click
  // getting through has something to act on.
  b.fever().switchTo(true);
  b.userData.deleteBlockItemCount = 3;
  drawFrames(2);
  for (const OpenDialog& dialog : kDialogs) {
    SCOPED_TRACE(dialog.name);
    Popup& popup = *Popup::instance;
    setBoardWithMoves();
    const game::Grid before = b.grid;
    dialog.open(popup);
    drawFrames(3);
    ASSERT_EQ(popup.GetPopupCount(), 1);

    // The same press and release in one frame does move the board once the dialog is closed, so a
    // still grid here is the dialog's doing.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(engine::pushRightArrow(true));
      ASSERT_TRUE(engine::pushRightArrow(false));
      drawFrames(1);
    }
    input().queueButton("XBox_Y_Button", true);
    drawFrames(1);
    input().queueButton("XBox_Y_Button", false);
    // The axis goes back to 0 afterwards, so no held direction carries over into the later checks.
    input().queueAxis("XBox_DPad_Horizontal", 1);
    drawFrames(2);
    input().queueAxis("XBox_DPad_Horizontal", 0);
    drawFrames(2);
    EXPECT_EQ(b.gameState, game::GameStates::waitingForInput);
    EXPECT_EQ(b.grid, before) << "the board moved behind the dialog";

    // The buttons under the dialog's dimming: the fever offer, an item, the panels (those that
    // the dialog's own buttons do not cover).
    int clicked = 0;
    for (engine::Button* behind : {b.fever().feaverButton.get(), b.items().deleteBlockButton.get(), b.danceSetButton.get(), b.shopButton.get()}) {
      const engine::Vec2 at = middleOf(behind->object());
      if (onDialogControl(*dialog.panel(popup), at)) continue;
      clickAt(at);
      ++clicked;
    }
    // Covered buttons are skipped above, so without this minimum the checks below could pass with
    // hardly a click made.
    EXPECT_GE(clicked, 2);
    drawFrames(30);
    EXPECT_EQ(popup.GetPopupCount(), 1) << "nothing else opened";
    ASSERT_NE(popup.top(), nullptr);
    // A count of one would also hold if the fever offer had replaced the dialog, so the type is
    // checked as well.
    EXPECT_NE(popup.top()->type, game::PopupType::Feaver);
    EXPECT_FALSE(b.items().isSelectionMode) << "Ban was armed behind the dialog";
    EXPECT_FALSE(b.danceSet && b.danceSet->activeSelf());
    EXPECT_FALSE(b.shop && b.shop->activeSelf());

    popup.HidePopup(popup.top()->handle());
    drawFrames(3);
    ASSERT_EQ(popup.GetPopupCount(), 0);
    // A release after the dialog closed, of a press made under it, is no swipe either.
    ASSERT_TRUE(engine::pushRightArrow(true));
    ASSERT_TRUE(engine::pushRightArrow(false));
    drawFrames(1);
    EXPECT_EQ(b.gameState, game::GameStates::checkAnimation) << "the board takes moves again";
    // Lets the move finish, within 60 frames, so the next dialog starts from a waiting board. If
    // it never settles, the next round's state check fails instead of the loop hanging.
    for (int i = 0; i < 60 && b.gameState != game::GameStates::waitingForInput; ++i) drawFrames(1);
  }
}

TEST_P(DialogsTest, TypedTextShowsOnceInTheCouponBoxAndTheNameField) {
  Popup& popup = *Popup::instance;
  popup.showCoupon(nullptr, nullptr);
  drawFrames(3);
  // The box needs the focus before text is committed, and the click gives it.
  clickControl(popup.couponInput->object());
  ASSERT_TRUE(engine::pushCommittedText("DANCE42"));
  drawFrames(3);
  ASSERT_EQ(popup.couponInput->text(), "DANCE42");
  const auto& texts = mApp->painter().drawnTexts();
  // Whole strings are compared, so exactly one match rules out both a missing text and a second
  // copy drawn over it.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "DANCE42"), 1);
  popup.HidePopup(popup.top()->handle());
  drawFrames(2);
  const auto& texts2 = mApp->painter().drawnTexts();
  EXPECT_EQ(std::count(texts2.begin(), texts2.end(), "DANCE42"), 0) << "the closed box shows nothing";

  game::LeaderboardScreen& s = *game::LeaderboardScreen::instance;
  s.open();
  drawFrames(2);
  s.nameButton->press();
  drawFrames(3);
  clickControl(s.nameInput->object());
  // The space also ends the \x95 escape: a hex digit right after it would be read as part of the
  // escape.
  ASSERT_TRUE(engine::pushCommittedText("\xEB\xB0\x95 Kim"));
  drawFrames(3);
  const std::string typed = s.nameInput->text();
  // Searched for rather than compared, so text already in the field is allowed; the count below
  // then uses the field's whole content.
  ASSERT_NE(typed.find("\xEB\xB0\x95 Kim"), std::string::npos);
  const auto& texts3 = mApp->painter().drawnTexts();
  EXPECT_EQ(std::count(texts3.begin(), texts3.end(), typed), 1);
}

// The shape's name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Windows, DialogsTest, test::everyWindowShape(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
