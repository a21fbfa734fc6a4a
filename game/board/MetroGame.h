// The board scene's controller: owns the board model and the live player record, builds the
// board's objects when the scene starts, runs the per-frame turn loop, shows the game-over panel,
// starts new games and saves. Its parts each take a narrow side of it: fever time, the board items
// and the record slot; the turn loop and the gesture reader are the ones the stand-alone board runs
// too. The scene builders and the board's own parts reach it through MetroGame::instance; the
// screens around the board see only its BoardLink.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/render/Components.h"
#include "engine/ui/Controls.h"
#include "game/rules/Board.h"
#include "game/rules/BoardItems.h"
#include "game/rules/ItemType.h"
#include "game/board/BoardInput.h"
#include "game/board/BoardItemControl.h"
#include "game/board/FeverTime.h"
#include "game/board/ManagerBase.h"
#include "game/board/RecordSlot.h"
#include "game/rules/Movement.h"
#include "game/progression/BoardLink.h"
#include "game/progression/UserData.h"
#include "game/base/Callback.h"

namespace game {

class LCShop;

enum class GameStates { loaded = 0, waitingForInput = 1, checkAnimation = 2, check = 3, over = 4, checkItemAnimation = 5 };

class MetroGame : public ManagerBase, public Board, public BoardLink, private FeverTime::Host,
                  private BoardItemControl::Host {
 public:
  using UserData = game::UserData;
  using Row = game::Row;

  static inline engine::Ref<MetroGame> instance;

  // What the screens around the board ask of it (see BoardLink).
  UserData& record() override { return userData; }
  void setExitAsked(bool asked) override { isExit = asked; }
  bool ready() const override { return initAngle; }
  void saveNextTouch() override { touchSaver = true; }
  engine::Object* shopPanel() override { return shop.get(); }

  // Scene references, set by the scene builder.
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Object> gameOverPanel;
  engine::Ref<engine::Text> gameOverTitle, gameOverComment, gameScore, dancePoint;
  engine::Ref<engine::Button> tryAgrainButton, continueButton;
  engine::Ref<engine::Button> settingButton, shopButton, danceSetButton;
  engine::Ref<engine::Object> shop, danceSet;
  engine::Ref<engine::Object> getItemPopup, getItemImage, getItemFeaverImage;
  engine::Ref<engine::Text> dancePointText, celebPointText, dayText;
  engine::Ref<engine::Text> deleteBlockItemCountText, changeBlockItemCountText, deleteGroupItemCountText;
  engine::Ref<engine::EventSystem> eventSystem;
  engine::Template cell;
  std::vector<engine::Template> dances;
  engine::Template risingScore;
  bool startWithInit = false;
  bool startWithSoundMute = false;
  bool startWithEffectMute = false;

  // Run-time state.
  UserData userData;
  bool hasUserData = false;
  GameStates gameState = GameStates::loaded;
  GameStates preGameState = GameStates::loaded;
  Movement movement = Movement::none;
  bool success = false;
  bool isPause = false;
  bool isExit = false;
  bool pushBack = false;
  Callback gameOverCallback;
  bool initAngle = false;
  engine::Quat _originalCameraAngle;
  bool animationFinished = true;

  // Input. The swipe in progress and the pads' last readings are the gesture reader's.
  bool touchSaver = false;
  float dragThresholdCM = 0.5f;
  static constexpr float inchToCm = 2.54f;

  // Presentation.
  float tileSize = 20;
  float spacing = 0;
  float horizontalSpacing = -2.2f;
  float verticalSpacing = 2.2f;
  std::vector<engine::Ref<engine::Object>> cells;
  std::array<std::array<engine::Ref<engine::Object>, 4>, 4> tileGrid{};

  // The board items and the selection view.
  BoardItemControl& items() { return mItems; }

  // Fever time and the full-screen advertisement cadence.
  FeverTime& fever() { return mFever; }

  // Solver.
  bool solver = false;
  bool solver1 = false;
  float solverInterval = 0.2f;
  float elapsed = 0;
  float sliderDepth = 1;

  // Lifecycle.
  void awake() override;
  void start() override;
  void update() override;
  void onApplicationPause(bool paused) override;
  // The waiting popup shown on resume until the clock is synchronised again (-1: none).
  int resumeWaitingHandle = -1;

  // The turn's steps, run once a frame by the turn loop while the board is neither paused nor left.
  void dealNewGame();
  void readMove();
  bool slidesLocked() const { return lockSlideInput(); }
  void afterSlide();
  bool turnEndsGame();
  void whileOver() { showGameOver(); }
  void otherTurnState();

  // Game flow.
  void tryAgain();
  void ContinueWithItem();
  void CheckGrid() { gameState = GameStates::check; }
  void QuitGame() override;
  void OnClickSetting();
  void OnClickShop();
  void OnClickDanceSet();
  // Opens the dance set panel on page 0 (dances), 1 (stages) or 2 (remixes); another page leaves
  // the panel on the tab it shows.
  void OnClickDanceSet(int page);
  // The stage is turned away (and the board paused) while a full-screen panel covers it.
  void HideStage() override;
  void ShowStage() override;
  // The top bar: dance points, celebrity points and the business day.
  void UpdateCoins() override;
  // Writes again every text the board sets itself (counts, the score, the result panel), in the
  // language now chosen.
  void refreshTexts();

  // Progression. The finished game's score becomes dance points (twice the score from 4096 on),
  // then new unlocks are announced.
  void ScoreToDancePoint();
  // The game-over panel's count-up, started by name ("MoveScoreToDancePoint") when a game ends.
  engine::Routine MoveScoreToDancePoint();
  // Announces the first new dance, stage and remix the points reach, in one notice that leads to
  // the dance set panel's page of the first kind.
  void CheckUnlockableItem();
  // Ownership from the dance points alone; each owned stage's decoration stands on the stage.
  void UpdateUnlockableItem();
  // Makes dance `index` the one in use and rebuilds every tile object with the board's values.
  // An index outside the catalogue dances entry 0 while the record keeps the index.
  void ChangeDance(int index) override;
  // The item reward popup: its picture shows the item won (None keeps the picture).
  void ShowGetItemPopup(ItemType type);
  void HideGetItemPopup();
  // The celebrity shop panel's component on `shop`, or nullptr. A template so the controller
  // does not depend on the shop's header; call it as GetShopComponent().
  template <class Shop = LCShop>
  Shop* GetShopComponent() const {
    return shop ? shop->template getComponent<Shop>() : nullptr;
  }
  // The server-time manager's completion: hides the waiting popup, or on failure tells the
  // player the connection failed with a notice whose confirm ends the application.
  void OnTimeSyncDone(bool success);
  engine::Routine DelayWithSeconds(float seconds, Callback action);

  // Fever time: the routine started by name ("UpdateCompensationAds") when the scene starts.
  engine::Routine UpdateCompensationAds() { return mFever.run(); }
  // `currentDay` is the day before the new game's increase.
  void CheckAndShowFullScreenAds(int currentDay) { mFever.checkAndShowFullScreenAds(currentDay); }

  // Board items: the selection grid's picks.
  void DeleteBlock() { mItems.DeleteBlock(); }
  void ChangeBlock() { mItems.ChangeBlock(); }
  // The board's tiles slide after an item has changed them; the turn loop waits for them.
  void startItemAnimation();
  // The item counters as plain numbers, and the dance points.
  void UpdateItemCountText() override;
  // Glides the camera to `angle` in 0.5 s; slides stay locked while the selection view is open.
  engine::Routine MoveCameraAngle(CameraAngle angle);

  // Input.
  void checkInput();
  void checkKeyboardInput();
  void checkSwipeClick();
  void checkSwipeTouch();
  void checkXBoxButtons();
  void checkXBoxDPad();
  void checkXBoxStartButton();
  // On the desktop the gamepad's left stick moves the board too: four directions, once per push.
  void checkXBoxLeftStick();
  bool lockSlideInput() const { return _lockSlideInput; }
  void lockSlideInput(bool value);
  // The board's answer to a full-screen advertisement taking the screen (true) and giving it back:
  // no swipe reaches the board under it, and a lock it already had stays.
  static std::function<void(bool)> holdStillUnderFullScreenAds();
  void SetDragThreshold();
  // Puts the sound switch where the player left it (or applies the scene's start-up setting) and
  // keeps each later change in the preferences.
  void restoreSoundChoice();
  engine::Vec2 worldToGridPosition(engine::Vec3 position) const;
  GestureReader& gestures() { return mGestures; }

  // Presentation.
  void InitGrid();
  void showTheGrid();
  void animateTiles();
  bool checkForAnimation() const;
  engine::Vec3 gridToWorldPosition(int x, int y) const;
  engine::Object* getObjectAtGridPosition(int x, int y) const;
  // Builds one cell base and one tile object per cell, then sets every tile to 0.
  void buildBoardObjects();

  // Solver.
  void KI(const Grid& grid);
  // Searches at this depth and deeper run on a worker thread, so frames go on while it thinks; the
  // board waits for the decision as it waits for a player.
  static constexpr int kBackgroundSearchDepth = 4;

  // Saving and loading, through the record slot.
  RecordSlot& recordSlot() { return mRecordSlot; }
  void SaveDataOnDevice(const UserData& data);
  std::optional<UserData> LoadDataFromDevice();
  UserData LoadData();
  void SaveData(bool bSaveOnline, std::function<void(bool)> resultCallback) override;
  engine::Routine UpdateAutoSave();
  // The settings popup's sound switch as the player last left it (1 on, 0 off); absent until the
  // player first uses it.
  static constexpr const char* kSoundOnKey = "SoundOn";

  // Board hooks.
  void onMergeScore(int score) override;
  void onTileTravel(int sourceX, int sourceY, int targetX, int targetY) override;

 private:
  // What fever time asks of the board.
  bool itemArmed() const override { return mItems.isSelectionMode; }
  void grantItem(ItemType type) override;
  int businessDay() const override { return userData.day; }

  void runTurnState();
  void handleBackKey();
  // The back key's popup entry: cancels the current popup when there is one.
  bool handlePopupBackKey();
  void showGameOver();
  void playButtonTouch();
  // A move asked for this frame, unless it is none.
  void request(Movement m) {
    if (m != Movement::none) movement = m;
  }
  // Takes a press in a frame whose turn state reads no input (the tiles still glide, a panel is
  // open), so the release that follows measures from it.
  void readPressOnly();

  void runSolver();

  // What the board items ask of the board.
  int level() override;
  void buttonTouch() override { playButtonTouch(); }
  void glideCamera(CameraAngle angle) override;
  void swapTileObjects(int ax, int ay, int bx, int by) override;
  void slideAfterItem() override { startItemAnimation(); }

  bool _lockSlideInput = false;
  // The camera's rotation when the stage was turned away, for the selection view's return.
  engine::Quat mRotationBeforeHide;
  // Presses in the top and bottom bands belong to the interface; a swipe must cover a twentieth
  // of the screen's shorter side.
  GestureReader mGestures{Facing::Mirrored, SwipeRules{{{0.23f, 0.7f}}, 0.05f}};
  bool mInputReadThisFrame = false;
  std::future<int> mPendingDecision;
  FeverTime mFever{*this};
  BoardItemControl mItems{*this, *this, *this};
  RecordSlot mRecordSlot;
};

}  // namespace game
