#include "game/board/MetroGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/audio/BGMPlayer.h"
#include "game/audio/EffectPlayer.h"
#include "game/board/BoardInput.h"
#include "game/board/LandTile.h"
#include "game/board/LevelManager.h"
#include "game/base/LocalizationManager.h"
#include "game/base/NumberFormat.h"
#include "game/board/ScoreManager.h"
#include "game/board/TurnLoop.h"
#include "game/progression/GameSetting.h"
#include "game/services/AdsManager.h"
#include "game/services/FacebookHelper.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/base/SceneInstance.h"
#include "game/services/SocialHelper.h"
#include "game/base/YieldInstructionCache.h"
#include "game/shops/LCShop.h"
#include "game/shops/LCDanceSet.h"
#include "game/ui/ExitQuestion.h"
#include "game/ui/LeaderboardScreen.h"
#include "game/ui/Popup.h"

namespace game {

void MetroGame::awake() {
  claimSceneInstance(instance, this);
  claimLink(object());
  BGMPlayer::recordRemix = [] { return MetroGame::instance ? MetroGame::instance->userData.currentRemix : 0; };
  SetDragThreshold();
}

void MetroGame::start() {
  for (engine::Object* o : {getItemPopup.get(), getItemImage.get(), getItemFeaverImage.get()}) {
    if (auto* b = o ? o->getComponent<engine::Button>() : nullptr) b->onClick.addListener([this] { HideGetItemPopup(); });
  }
  restoreSoundChoice();
  if (gameOverPanel) gameOverPanel->setActive(false);
  if (LocalizationManager* texts = LocalizationManager::instance.get()) {
    texts->AddChangeCallback(
        [self = engine::Ref<MetroGame>(this)](const std::vector<std::any>&) {
          if (self) self->refreshTexts();
        },
        {});
  }

  userData = LoadData();
  hasUserData = true;
  // The board edge is 4 (the rotation map and the solver are built for it): a record of any other
  // size cannot be resumed, like one whose board fails the check.
  if (!userData.IsGridValidate() || userData.gridScale != 4) {
    userData.hasGrid = false;
    userData.gridScale = 4;
    userData.ResetGridSelf(4);
    // The record in play is the one we just changed: it carries its own checksum from now on.
    userData.makeChecksum();
  }
  if (BGMPlayer::instance) BGMPlayer::instance->PlayMyRemix();

  UpdateUnlockableItem();

  grid = userData.GetGrid();
  bgrid = userData.GetBGrid();
  score = userData.score;
  move = userData.move;
  gridScale = userData.gridScale;
  SIZE = gridScale;
  if (ScoreManager* s = scoreManager()) s->SetScore(score);

  if (userData.day <= 0) userData.day = 1;
  // What the start grants (the first remix, day 1, ownership the points already bought) is part
  // of the record in play: its checksum covers it, so the record passes its own check wherever
  // it goes next.
  userData.makeChecksum();
  UpdateCoins();

  buildBoardObjects();

  solver = false;
  solver1 = false;
  sliderDepth = 1;

  initAngle = false;
  if (mainCamera) _originalCameraAngle = mainCamera->transform().rotation();
  initAngle = true;

  buildRotationMap();

  if (mItems.deleteBlockButton) mItems.deleteBlockButton->onClick.addListener([this] { mItems.OnClickDeleteBlock(); });
  if (mItems.changeBlockButton) mItems.changeBlockButton->onClick.addListener([this] { mItems.OnClickChange(); });
  if (mItems.deleteGroupButton) mItems.deleteGroupButton->onClick.addListener([this] { mItems.OnClickDeleteGroup(); });
  if (settingButton) settingButton->onClick.addListener([this] { OnClickSetting(); });
  if (shopButton) shopButton->onClick.addListener([this] { OnClickShop(); });
  if (danceSetButton) danceSetButton->onClick.addListener([this] { OnClickDanceSet(); });
  if (continueButton) continueButton->onClick.addListener([this] { ContinueWithItem(); });

  UpdateItemCountText();

  gameState = GameStates::loaded;
  isPause = false;
  movement = Movement::none;

  startRoutine("UpdateCompensationAds", UpdateCompensationAds());
  startRoutine("UpdateAutoSave", UpdateAutoSave());
  AdsManager::instance()->initialize();
  if (!FacebookHelper::instance()->initialized()) FacebookHelper::instance()->initialize();

  GlobalTimeServerManager::instance()->IsDone = [self = engine::Ref<MetroGame>(this)](bool ok) {
    if (self) self->OnTimeSyncDone(ok);
  };
}


void MetroGame::restoreSoundChoice() {
  engine::Preferences& prefs = engine::Engine::current().preferences();
  engine::Toggle* toggle = Popup::instance ? Popup::instance->_sSoundMuteToggle.get() : nullptr;
  if (prefs.hasKey(kSoundOnKey) && toggle) {
    // The player's own choice of the settings switch wins over the scene's start-up setting.
    toggle->setIsOn(prefs.getInt(kSoundOnKey, 1) != 0);
  } else {
    if (startWithSoundMute && BGMPlayer::instance) BGMPlayer::instance->Mute(true);
    if (startWithEffectMute && EffectPlayer::instance) EffectPlayer::instance->Mute(true);
  }
  if (toggle) {
    toggle->onValueChanged.addListener([](bool on) {
      engine::Preferences& p = engine::Engine::current().preferences();
      p.setInt(kSoundOnKey, on ? 1 : 0);
      p.save();
    });
  }
  // The tile values' switch: off unless the player turned it on; every cell follows at once.
  if (engine::Toggle* values = Popup::instance ? Popup::instance->_sTileValuesToggle.get() : nullptr) {
    values->setIsOn(LandTile::valuesShown());
    values->onValueChanged.addListener([self = engine::Ref<MetroGame>(this)](bool on) {
      engine::Preferences& p = engine::Engine::current().preferences();
      p.setInt(LandTile::kShowValuesKey, on ? 1 : 0);
      p.save();
      if (!self) return;
      for (engine::Object* tile : self->object().world().findGameObjectsWithTag("Tile")) {
        if (auto* land = tile->getComponent<LandTile>()) land->refreshValue();
      }
    });
  }
}

void MetroGame::update() {
  mInputReadThisFrame = false;
  handleBackKey();
  if (!isPause && !isExit) runTurnState();
  // If the flag is still false here, for instance because a pause skipped the turn state,
  // readPressOnly() takes this frame's input instead.
  if (!mInputReadThisFrame) readPressOnly();
}

void MetroGame::handleBackKey() {
  engine::Engine& engine = engine::Engine::current();
  const engine::RuntimePlatform kind = engine.platform().kind;
  if (kind != engine::RuntimePlatform::Android && kind != engine::RuntimePlatform::Desktop) return;
  if (!engine.input().getKey(engine::Key::Escape)) {
    pushBack = false;
    return;
  }
  if (pushBack) return;
  pushBack = true;
  // The leaderboard stands above everything: the key closes it and nothing under it.
  if (LeaderboardScreen::instance && LeaderboardScreen::instance->closeOnBack()) return;
  if (gameOverPanel && gameOverPanel->activeSelf()) {
    if (gameOverCallback) gameOverCallback(0, {});
    return;
  }
  if (getItemPopup && getItemPopup->activeSelf()) {
    HideGetItemPopup();
    return;
  }
  if (handlePopupBackKey()) return;
  if (danceSet && danceSet->activeSelf()) {
    if (auto* panel = danceSet->getComponent<LCDanceSet>()) {
      panel->CloseDanceShop();
    } else {
      danceSet->setActive(false);
    }
    return;
  }
  if (shop && shop->activeSelf()) {
    if (LCShop* s = GetShopComponent()) s->CloseShop();
    return;
  }
  // An armed board item is put down before the game asks to be left.
  if (mItems.isSelectionMode) {
    mItems.ReturnToNormalView();
    return;
  }
  askToLeaveGame(true);
}

void MetroGame::runTurnState() { runTurn(*this); }

void MetroGame::dealNewGame() {
  if (gameOverPanel) gameOverPanel->setActive(false);
  if (userData.hasGrid) {
    userData.hasGrid = false;  // the board resumed; the next new game starts empty
  } else {
    resetGrid();
    generateRandomTile();
    generateRandomTile();
  }
  if (LevelManager* l = levelManager()) l->calcLevel(grid, SIZE);
  showTheGrid();
}

void MetroGame::readMove() {
  if (solver) {
    runSolver();
  } else {
    checkInput();
  }
}

void MetroGame::afterSlide() {
  if (success) {
    if (LevelManager* l = levelManager()) l->calcLevel(grid, SIZE);
    generateRandomTile();
    success = false;
  }
  showTheGrid();
  SaveData(false, nullptr);
}

bool MetroGame::turnEndsGame() { return gameEnded() || IsFinished(finishValue); }

void MetroGame::otherTurnState() {
  // The tiles slide after a board item changed them; then the turn goes on where it was.
  if (gameState != GameStates::checkItemAnimation || !checkForAnimation()) return;
  animationFinished = true;
  gameState = preGameState;
  showTheGrid();
}

void MetroGame::refreshTexts() {
  UpdateCoins();
  if (ScoreManager* s = scoreManager()) s->SetScore(s->getScore());
  if (gameOverPanel && gameOverPanel->activeSelf()) {
    if (gameOverTitle) gameOverTitle->text = L("Result_Title");
    if (gameOverComment) gameOverComment->text = L("Result_YourScore");
  }
}

void MetroGame::showGameOver() {
  isPause = true;
  const int shown = scoreManager() ? scoreManager()->getScore() : score;
  if (gameScore) gameScore->text = formatThousands(shown);
  if (gameOverTitle) gameOverTitle->text = L("Result_Title");
  if (gameOverComment) gameOverComment->text = L("Result_YourScore");
  if (tryAgrainButton) tryAgrainButton->object().setActive(true);
  if (continueButton) continueButton->object().setActive(true);
  if (dancePoint) dancePoint->text = "0";
  stopRoutine("MoveScoreToDancePoint");
  startRoutine("MoveScoreToDancePoint", MoveScoreToDancePoint());

  auto tryAgainListener = [this] {
    playButtonTouch();
    ScoreToDancePoint();
    tryAgain();
  };
  if (IsFinished(finishValue)) {
    gameOverCallback = nullptr;
    if (tryAgrainButton) {
      tryAgrainButton->onClick.removeAllListeners();
      tryAgrainButton->onClick.addListener(tryAgainListener);
    }
    if (continueButton) continueButton->object().setActive(false);
  } else {
    if (tryAgrainButton) {
      tryAgrainButton->onClick.removeAllListeners();
      tryAgrainButton->onClick.addListener(tryAgainListener);
    }
    gameOverCallback = [this](int, const std::vector<std::any>&) { ContinueWithItem(); };
    if (continueButton) {
      continueButton->onClick.removeAllListeners();
      continueButton->onClick.addListener([this] {
        playButtonTouch();
        if (gameOverCallback) gameOverCallback(0, {});
      });
    }
  }
  if (gameOverPanel) gameOverPanel->setActive(true);
}

void MetroGame::ContinueWithItem() {
  playButtonTouch();
  if (gameOverPanel) gameOverPanel->setActive(false);
  isPause = false;
  movement = Movement::none;
  gameState = GameStates::waitingForInput;
}

void MetroGame::tryAgain() {
  score = 0;
  if (ScoreManager* s = scoreManager()) s->clearScore();
  resetGrid();
  gameState = GameStates::loaded;
  CheckAndShowFullScreenAds(userData.day++);  // the day before the increase; the record has the new one
  UpdateCoins();
  isPause = false;
  SaveData(true, nullptr);
  // Cleared after the save, so the loaded state deals two new tiles on the next update even if
  // saving set the flag.
  userData.hasGrid = false;
  SocialHelper::instance()->postScoreToLeaderboard(LeaderBoardCategory::TotalDancePoint, userData.dancePoint, nullptr);
  SocialHelper::instance()->postScoreToLeaderboard(LeaderBoardCategory::TotalBusinessDay, userData.day, nullptr);
}

void MetroGame::QuitGame() { engine::Engine::current().platform().quit(); }

void MetroGame::OnClickSetting() {
  playButtonTouch();
  if (Popup::instance) Popup::instance->ShowSetting();
}

void MetroGame::OnClickShop() {
  playButtonTouch();
  if (shop) shop->setActive(true);
}

void MetroGame::OnClickDanceSet() {
  playButtonTouch();
  // The button's listener takes no argument, so this overload opens the dance set with 0.
  OnClickDanceSet(0);
}

void MetroGame::playButtonTouch() {
  if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->buttonTouch, false);
}

// The action is taken by value, so it lives in the coroutine across the wait; an empty one is
// skipped.
engine::Routine MetroGame::DelayWithSeconds(float seconds, Callback action) {
  co_await engine::WaitForSeconds{seconds};
  if (action) action(0, {});
}

void MetroGame::onMergeScore(int newScore) {
  if (ScoreManager* s = scoreManager()) s->setScore(newScore);
}

// Pausing flushes the preferences, and a failure is only logged. Resuming opens a waiting popup
// only while the handle is -1, so a second resume does not stack another.
void MetroGame::onApplicationPause(bool paused) {
  engine::Engine& engine = engine::Engine::current();
  // Nothing new is saved on the way to the background, but what was handed over reaches the disk.
  if (paused && engine.hasPreferences()) {
    if (auto status = engine.preferences().flush(); !status) engine::logError("saving on pause failed: " + status.message());
  }
  // Back from the background the clock is synchronised again; the player waits for it. The
  // handle is kept so exactly this popup is closed, whatever opened over it meanwhile.
  if (!paused && Popup::instance && resumeWaitingHandle == -1) resumeWaitingHandle = Popup::instance->ShowWaitingPopup();
}

}  // namespace game
