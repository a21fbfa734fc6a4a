// The board scene with its popups: the back-key chain, the exit question and its failed save,
// the settings panel, the stage hidden behind full-screen panels, the time-sync notice and the
// localised top bar.
#include <gtest/gtest.h>

#include <algorithm>

#include <deque>

#include "engine/core/Log.h"
#include "engine/render/Components.h"
#include "game/base/LanguageChoice.h"
#include "game/board/LandTile.h"
#include "game/services/StartupFindings.h"
#include "game/audio/EffectPlayer.h"
#include "game/board/ScoreManager.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/ui/Popup.h"
#include "game/ui/TouchBlock.h"
#include "game/ui/TouchSaver.h"
#include "support/BoardSceneFixture.h"

namespace {

using engine::Key;
using game::GameStates;
using game::Popup;

// Holds every cloud write until the test answers it.
class HeldDatabase : public game::CloudDatabase {
 public:
  // Oldest write first. Nothing removes an answered write, so front() stays the first one made and
  // back() is the latest.
  std::deque<std::shared_ptr<engine::Task<void>>> writes;
  // Reads are answered at once with the JSON text for "no value", so a test never has to settle
  // them; only setRawJsonValue is held back.
  std::shared_ptr<engine::Task<std::string>> getValue(const std::string&) override {
    auto t = engine::makeTask<std::string>();
    t->setResult("null");
    return t;
  }
  // The caller and the deque share one task, so an error the test sets on the stored one reaches
  // the code that asked for the write.
  std::shared_ptr<engine::Task<void>> setRawJsonValue(const std::string&, const std::string&) override {
    writes.push_back(engine::makeTask<void>());
    return writes.back();
  }
  // This task and the one from removeValue are not kept in `writes`, so a test has no handle to
  // answer them.
  std::shared_ptr<engine::Task<void>> updateChildren(const std::string&, const std::map<std::string, std::string>&) override {
    return engine::makeTask<void>();
  }
  std::shared_ptr<engine::Task<void>> removeValue(const std::string&) override { return engine::makeTask<void>(); }
};

// Runs the board scene and drives it by key, touch and button press. Call start() before the other
// helpers: they work on the running scene and on the current Popup::instance.
class ShellSceneTest : public test::BoardSceneFixture {
 protected:
  // Runs two frames and then insists that the board takes input, so later key presses are not lost
  // to the start-up. It has to return void because ASSERT_EQ leaves the function with a plain
  // return.
  void start(game::DeviceLanguage language = game::DeviceLanguage::English) {
    game::MetropolisOptions options;
    options.edtorLanguage = language;
    startScene(options);
    frames(2);
    ASSERT_EQ(board().gameState, GameStates::waitingForInput);
  }
  Popup& popup() { return *Popup::instance; }
  // The exit question and the connection failure share one notice panel, so an open panel alone
  // does not tell which is shown; the title does.
  bool noticeShows(const std::string& title) {
    return popup().noticePopup->activeSelf() && popup().background->activeSelf() && popup()._nTitle->text == title;
  }
  // Presses and releases the back key over two frames.
  void backKey() {
    // Press and release each get a frame of their own, so two calls in a row count as two separate
    // presses.
    input().queueKey(Key::Escape, true);
    frames(1);
    input().queueKey(Key::Escape, false);
    frames(1);
  }
  // Everything the board can move to the left; a move there is always possible.
  void tapLeftOnAMovableBoard() {
    // The only tile is at index 1 with index 0 empty beside it. The board is set afresh on each
    // call, so the tap can be repeated after an earlier move.
    setBoard({0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    tapKey(Key::LeftArrow);
  }
};

TEST_F(ShellSceneTest, BackKeyOnTheBareBoardAsksToLeaveAndFreezesTheBoard) {
  start();
  backKey();
  ASSERT_TRUE(noticeShows("Leave the game"));
  EXPECT_EQ(popup()._nComment->text, "Save your progress and leave the game?");
  EXPECT_TRUE(board().isExit);
  // The same tap is made twice against this count: ignored while the question is open, counted
  // once after it closes. The second tap proves that the question, not a stuck board, stopped the
  // first.
  const int moves = board().move;
  tapLeftOnAMovableBoard();
  frames(3);
  EXPECT_EQ(board().move, moves) << "the board waits for the answer";
  backKey();  // the back key answers "no"
  EXPECT_FALSE(board().isExit);
  EXPECT_EQ(popup().GetPopupCount(), 0);
  EXPECT_FALSE(popup().background->activeSelf());
  tapLeftOnAMovableBoard();
  settle();
  EXPECT_EQ(board().move, moves + 1);
}

TEST_F(ShellSceneTest, LeavingSavesAndQuitsWhenTheSaveSucceeds) {
  start();
  backKey();
  popup()._nConfirm->press();
  // No frame runs after the press, so the save and the quit request must both be done by the time
  // press() returns.
  EXPECT_TRUE(engine().platform().quitRequested());
  EXPECT_TRUE(popup().waitingPopup->activeSelf());
}

TEST_F(ShellSceneTest, FailedOnlineSaveOffersToQuitAnywayOrStay) {
  game::UserData cloud;
  cloud.makeChecksum();
  findings->playData = cloud;
  findings->userCode = "AB12CD34EF";
  start();
  auto database = std::make_shared<HeldDatabase>();
  game::FireBaseHelper::instance()->setDatabase(database);

  backKey();
  popup()._nConfirm->press();
  ASSERT_TRUE(popup().waitingPopup->activeSelf());
  ASSERT_EQ(database->writes.size(), 1u);
  database->writes.front()->setError("network is unreachable");
  frames(2);
  EXPECT_FALSE(engine().platform().quitRequested());
  EXPECT_FALSE(popup().waitingPopup->activeSelf());
  ASSERT_TRUE(noticeShows("Connection failed"));
  EXPECT_NE(popup()._nComment->text.find("safe on this device"), std::string::npos);
  EXPECT_TRUE(popup()._nCancel->object().activeSelf());
  EXPECT_EQ(popup()._nCancel->object().getComponentInChildren<engine::Text>()->text, "Keep playing");

  popup()._nCancel->press();  // stay
  EXPECT_FALSE(board().isExit);
  EXPECT_EQ(popup().GetPopupCount(), 0);
  const int moves = board().move;
  tapLeftOnAMovableBoard();
  settle();
  EXPECT_EQ(board().move, moves + 1) << "the board plays on";

  backKey();
  popup()._nConfirm->press();
  database->writes.back()->setError("network is unreachable");
  frames(2);
  ASSERT_TRUE(noticeShows("Connection failed"));
  EXPECT_EQ(popup()._nConfirm->object().getComponentInChildren<engine::Text>()->text, "Quit anyway");
  popup()._nConfirm->press();
  EXPECT_TRUE(engine().platform().quitRequested());
}

TEST_F(ShellSceneTest, BackKeyCancelsTheTopPopupBeforeAskingToLeave) {
  start();
  board().settingButton->press();
  ASSERT_TRUE(popup().settingPopup->activeSelf());
  backKey();
  EXPECT_EQ(popup().GetPopupCount(), 0);
  // One press does one thing: the press that closed the settings must not also raise the exit
  // question.
  EXPECT_FALSE(board().isExit);
  // A waiting popup ignores the back key, and the exit question is not asked over it.
  popup().ShowWaitingPopup();
  backKey();
  EXPECT_EQ(popup().GetPopupCount(), 1);
  EXPECT_FALSE(board().isExit);
}

TEST_F(ShellSceneTest, SoundSwitchMutesTheEffects) {
  start();
  ASSERT_TRUE(game::EffectPlayer::instance);
  board().settingButton->press();
  popup()._sSoundMute->press();
  // The toggle reads the opposite way to Mute(): off means the effects are muted.
  EXPECT_FALSE(popup()._sSoundMuteToggle->isOn());
  EXPECT_TRUE(game::EffectPlayer::instance->Mute());
  popup()._sSoundMute->press();
  EXPECT_FALSE(game::EffectPlayer::instance->Mute());
}

TEST_F(ShellSceneTest, FullScreenPanelsHideTheStageOnceUntilTheLastCloses) {
  start();
  // The count is static and shared by all panels, so it is zeroed before the two panels below add
  // one each.
  game::TouchBlock::showRefCount = 0;
  engine::Object& shop = engine().world().createObject("ShopPanel");
  shop.addComponent<game::TouchBlock>();
  engine::Object& dances = engine().world().createObject("DanceSetPanel");
  dances.addComponent<game::TouchBlock>();
  EXPECT_EQ(game::TouchBlock::showRefCount, 2);
  shop.setActive(false);
  dances.setActive(false);
  ASSERT_EQ(game::TouchBlock::showRefCount, 0);
  // Lets any delayed input release from the closing panels run out, so the lock checked below
  // comes from the new opening.
  frames(10);

  const engine::Quat start = board()._originalCameraAngle;
  auto& camera = board().mainCamera->transform();
  shop.setActive(true);
  EXPECT_TRUE(board().isPause);
  EXPECT_TRUE(board().lockSlideInput());
  const engine::Vec3 forward = camera.rotation() * engine::Vec3{0, 0, 1};
  const engine::Vec3 before = start * engine::Vec3{0, 0, 1};
  // Only the vertical part is compared: a view that pointed down with y = -0.6 must now point up
  // with y = 0.6.
  EXPECT_NEAR(forward.y, -before.y, 1e-4f) << "the camera looks away from the board";
  dances.setActive(true);
  // The panel opened first closes first, so the count goes 1, 2, 1, 0 and the pause must follow
  // the count, not a particular panel.
  shop.setActive(false);
  EXPECT_TRUE(board().isPause) << "one panel is still open";
  dances.setActive(false);
  EXPECT_FALSE(board().isPause);
  // Compared exactly, so closing has to bring back the stored angle itself, not one turned back
  // with rounding errors.
  EXPECT_EQ(camera.rotation(), start);
  EXPECT_TRUE(board().lockSlideInput()) << "the release waits 0.1 s";
  frames(7);
  EXPECT_FALSE(board().lockSlideInput());
}

// A mouse drag through the real input path: pressed in the board's band, released 300 pixels
// higher (on the 1080 x 1920 default screen), one frame each.
TEST_F(ShellSceneTest, DragsReleasedOverAnOpenPopupDoNotMoveTheBoard) {
  struct Case {
    const char* what;
    int (Popup::*open)();  // null: no popup
    bool moves;
  };
  const Case cases[] = {
      {"no popup: the drag is a swipe", nullptr, true},
      {"over the settings panel", &Popup::ShowSetting, false},
      {"over the credits", &Popup::ShowCredit, false},
  };
  for (const Case& c : cases) {
    start();
    // Index 5 is row 1, column 1 of the 4 by 4 board, with empty cells on all four sides. A swipe
    // in any direction would move it, so an unchanged count means the drag was refused.
    setBoard({0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    if (c.open) (popup().*c.open)();
    frames(1);
    const int moves = board().move;
    input().queueMouseMove({540, 900});
    input().queueMouseButton(0, true);
    frames(1);
    // The pointer moves before the button is released in the same frame, so the release happens at
    // 1200, not at 900.
    input().queueMouseMove({540, 1200});
    input().queueMouseButton(0, false);
    frames(1);
    settle();
    EXPECT_EQ(board().move, moves + (c.moves ? 1 : 0)) << c.what;
    EXPECT_FALSE(board().touchSaver) << c.what << ": the flag lives one frame";
    // Each case needs a scene of its own, so no popup or tile carries over to the next.
    stopScene();
  }
}

TEST_F(ShellSceneTest, TouchReleasedOverTheCouponPanelIsNoSwipe) {
  start();
  setBoard({0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  popup().showCoupon(nullptr, nullptr);
  // Switched before the first touch is queued, so the drag is played as finger touches on a phone,
  // not as a mouse drag.
  engine().platform().kind = engine::RuntimePlatform::Android;
  frames(1);
  const int moves = board().move;
  input().queueTouches({{0, {540, 900}, engine::TouchPhase::Began}});
  frames(1);
  input().queueTouches({{0, {540, 1200}, engine::TouchPhase::Ended}});
  frames(1);
  // An empty list tells the input that no finger is left on the screen while the board settles.
  input().queueTouches({});
  settle();
  EXPECT_EQ(board().move, moves);
}

TEST_F(ShellSceneTest, TimeSyncFailureOffersOnlyQuitting) {
  start();
  // Back from the background: the waiting popup stands until the clock answers.
  engine().setApplicationPaused(true);
  engine().setApplicationPaused(false);
  ASSERT_EQ(popup().GetPopupCount(), 1);
  // The clock's answer is given by hand: success only closes the waiting popup, failure below
  // opens the notice.
  game::GlobalTimeServerManager::instance()->IsDone(true);
  EXPECT_EQ(popup().GetPopupCount(), 0);
  game::GlobalTimeServerManager::instance()->IsDone(false);
  ASSERT_TRUE(noticeShows("Connection failed"));
  EXPECT_EQ(popup()._nComment->text, "Could not reach the server. Please check your internet connection.");
  EXPECT_FALSE(popup()._nCancel->object().activeSelf());
  backKey();
  EXPECT_EQ(popup().GetPopupCount(), 1) << "no cancel: the back key leaves it open";
  popup()._nConfirm->press();
  EXPECT_TRUE(engine().platform().quitRequested());
}

TEST_F(ShellSceneTest, TopBarAndScoreSpeakThePlayersLanguage) {
  start(game::DeviceLanguage::Korean);
  EXPECT_EQ(board().dayText->text, "영업 1일차");
  EXPECT_EQ(board().dayText->font, "Fonts/NanumGothic.ttf");
  board().tryAgain();
  EXPECT_EQ(board().dayText->text, "영업 2일차");
  board().settingButton->press();
  EXPECT_EQ(popup().settingPopup->getComponentInChildren<engine::Text>()->text, "설정");
  // The language is chosen when the scene starts, so changing it takes a new scene. The day
  // reached by tryAgain() carries over, which is why the English bar begins at day 2.
  stopScene();
  start(game::DeviceLanguage::English);
  EXPECT_EQ(board().dayText->text, "Day 2");
  EXPECT_EQ(board().scoreManager()->scoreText->text, "0 earned");
}

// Every text the scene shows (active texts, and fields that hold one).
std::vector<std::string> shownTexts(engine::World& world) {
  std::vector<std::string> texts;
  for (engine::Text* t : world.findObjectsOfType<engine::Text>()) {
    if (t->enabled() && t->object().activeInHierarchy() && !t->text.empty()) texts.push_back(t->text);
  }
  return texts;
}

// Hangul syllables are the three-byte sequences that start with 0xEA to 0xED.
bool hasHangul(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xEA && b <= 0xED;
  });
}

// The settings' language button steps through the system's language, Korean and English; each
// step changes every text on the screen at once, and the choice outlasts a restart.
TEST_F(ShellSceneTest, TheLanguageChoiceChangesEveryTextAtOnceAndOutlastsARestart) {
  start(game::DeviceLanguage::Korean);
  board().settingButton->press();
  frames(1);
  const auto caption = [&] { return popup()._sLanguage->object().getComponentInChildren<engine::Text>()->text; };
  EXPECT_EQ(caption(), "언어: 시스템");
  popup()._sLanguage->press();
  EXPECT_EQ(caption(), "언어: 한국어");
  EXPECT_EQ(prefs().getString(game::kLanguageChoiceKey), "Korean");

  popup()._sLanguage->press();
  frames(1);
  EXPECT_EQ(caption(), "Language: English");
  EXPECT_EQ(board().dayText->text, "Day 1");
  for (const std::string& t : shownTexts(engine().world())) EXPECT_FALSE(hasHangul(t)) << t;
  // What opens later speaks the new language too: the result panel.
  popup().HideSetting();
  setBoard({2, 4, 2, 4,  //
            4, 2, 4, 2,  //
            2, 4, 2, 4,  //
            4, 2, 4, 8});
  tapKey(Key::UpArrow);
  settle(20);
  frames(2);
  ASSERT_TRUE(board().gameOverPanel->activeSelf());
  EXPECT_EQ(board().gameOverTitle->text, "Result");
  for (const std::string& t : shownTexts(engine().world())) EXPECT_FALSE(hasHangul(t)) << t;

  // A restart on a Korean system plays in the English chosen.
  stopScene();
  start(game::DeviceLanguage::Korean);
  EXPECT_EQ(board().dayText->text, "Day 1");
  EXPECT_EQ(board().scoreManager()->scoreText->text, "0 earned");
  board().settingButton->press();
  frames(1);
  EXPECT_EQ(caption(), "Language: English");
  // Back to the system's language: Korean again, and nothing kept.
  popup()._sLanguage->press();
  frames(1);
  EXPECT_EQ(caption(), "언어: 시스템");
  EXPECT_EQ(board().dayText->text, "영업 1일차");
  EXPECT_FALSE(prefs().hasKey(game::kLanguageChoiceKey));
}

// What each cell's value label shows ("" for none, or no label at all).
std::vector<std::pair<int, std::string>> valueLabels(engine::World& world) {
  std::vector<std::pair<int, std::string>> out;
  for (game::LandTile* tile : world.findObjectsOfType<game::LandTile>()) {
    const engine::Object* label = tile->object().transform().find("Value");
    const auto* text = label ? label->getComponent<engine::TextMesh>() : nullptr;
    out.push_back({tile->value, text ? text->text : std::string()});
  }
  return out;
}

// The settings' tile values switch is off at first; on, every tile's value stands on its cell and
// follows each change of the board; the choice outlasts a restart, and off clears every label.
TEST_F(ShellSceneTest, TheTileValuesSwitchLabelsEveryCellAndOutlastsARestart) {
  start();
  setBoard({2, 0, 0, 4,  //
            0, 8, 0, 0,  //
            0, 0, 1024, 0,  //
            0, 0, 0, 2048});
  ASSERT_FALSE(popup()._sTileValuesToggle->isOn());
  for (const auto& [value, label] : valueLabels(engine().world())) EXPECT_EQ(label, "") << value;

  board().settingButton->press();
  popup()._sTileValues->press();
  EXPECT_TRUE(popup()._sTileValuesToggle->isOn());
  int labelled = 0;
  for (const auto& [value, label] : valueLabels(engine().world())) {
    EXPECT_EQ(label, value > 0 ? std::to_string(value) : "") << value;
    labelled += value > 0;
  }
  EXPECT_EQ(labelled, 5);
  popup().HideSetting();
  tapKey(Key::LeftArrow);
  settle(30);
  for (const auto& [value, label] : valueLabels(engine().world())) EXPECT_EQ(label, value > 0 ? std::to_string(value) : "");

  stopScene();
  start();
  EXPECT_TRUE(popup()._sTileValuesToggle->isOn());
  for (const auto& [value, label] : valueLabels(engine().world())) EXPECT_EQ(label, value > 0 ? std::to_string(value) : "");
  board().settingButton->press();
  popup()._sTileValues->press();
  for (const auto& [value, label] : valueLabels(engine().world())) EXPECT_EQ(label, "") << value;
}

}  // namespace
