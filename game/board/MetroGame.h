// The board scene's controller: owns the board model and the live player record, builds the
// board's objects when the scene starts, runs the per-frame turn loop, shows the game-over panel,
// starts new games and saves. Reached everywhere through MetroGame::instance.
#pragma once

#include <array>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/render/Components.h"
#include "engine/ui/Controls.h"
#include "game/board/Board.h"
#include "game/board/ManagerBase.h"
#include "game/board/Movement.h"
#include "game/progression/UserData.h"
#include "game/ui/Callback.h"

namespace game {

enum class GameStates { loaded = 0, waitingForInput = 1, checkAnimation = 2, check = 3, over = 4, checkItemAnimation = 5 };

class MetroGame : public ManagerBase, public Board {
 public:
  using UserData = game::UserData;
  using Row = game::Row;

  static inline engine::Ref<MetroGame> instance;

  // Scene references, set by the scene builder.
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Object> gameOverPanel;
  engine::Ref<engine::Text> gameOverTitle, gameOverComment, gameScore, dancePoint;
  engine::Ref<engine::Button> tryAgrainButton, continueButton;
  engine::Ref<engine::Button> settingButton, shopButton, danceSetButton;
  engine::Ref<engine::Button> deleteBlockButton, changeBlockButton, deleteGroupButton;
  engine::Ref<engine::Object> shop, danceSet;
  engine::Ref<engine::Object> getItemPopup, getItemImage, getItemFeaverImage;
  engine::Ref<engine::Text> dancePointText, celebPointText, dayText;
  engine::Ref<engine::Text> deleteBlockCountText, changeBlockCountText, deleteGroupCountText;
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

  // Input.
  engine::Vec2 firstPressPos, secondPressPos, currentSwipe;
  DPad oldDPad;
  DPad oldStick;  // the left stick's last reading, as -1, 0 or 1 per axis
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
  void onDestroy() override;

  // Turn loop and game flow.
  void tryAgain();
  void ContinueWithItem();
  void CheckGrid() { gameState = GameStates::check; }
  void QuitGame();
  void OnClickSetting();
  void OnClickShop();
  void OnClickDanceSet();
  // The stage is turned away (and the board paused) while a full-screen panel covers it.
  void HideStage();
  void ShowStage();
  // The top bar: dance points, celebrity points and the business day.
  void UpdateCoins();
  // The server-time manager's completion: hides the waiting popup, or on failure tells the
  // player the connection failed with a notice whose confirm ends the application.
  void OnTimeSyncDone(bool success);
  engine::Routine DelayWithSeconds(float seconds, Callback action);

  // Input.
  void checkInput();
  void checkKeyboardInput();
  void checkSwipeClick();
  void checkSwipeTouch();
  void checkXBoxButtons();
  void checkXBoxDPad();
  void checkXBoxStartButton();
  // Our addition on the desktop: the left stick as the four directions, once per push.
  void checkXBoxLeftStick();
  bool lockSlideInput() const { return _lockSlideInput; }
  void lockSlideInput(bool value);
  void SetDragThreshold();
  engine::Vec2 worldToGridPosition(engine::Vec3 position) const;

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

  // Saving and loading.
  void SaveDataOnDevice(const UserData& data);
  std::optional<UserData> LoadDataFromDevice();
  UserData LoadData();
  void SaveData(bool bSaveOnline, std::function<void(bool)> resultCallback);
  engine::Routine UpdateAutoSave();
  // Preference keys of the device copy and of damaged copies kept aside.
  static constexpr const char* kUserDataKey = "UserData";
  static constexpr const char* kDamagedUserDataPrefix = "UserData.damaged-";

  // Called after every device save has been handed over: each turn's, a new game's and every
  // online save's (the headless --play mode reports the turn from it).
  std::function<void(const UserData&)> onDeviceSave;

  // Board hooks.
  void onMergeScore(int score) override;
  void onTileTravel(int sourceX, int sourceY, int targetX, int targetY) override;

 private:
  void runTurnState();
  void handleBackKey();
  // The back key's popup entry: cancels the current popup when there is one.
  bool handlePopupBackKey();
  void showGameOver();
  void playButtonTouch();
  void checkSwipe(bool pressed, bool released, engine::Vec2 position);
  // The device copy as stored, before any cut; absent when missing, ignored or damaged.
  std::optional<UserData> readDeviceCopy();
  int remixCatalogueSize() const;

  void runSolver();

  bool _lockSlideInput = false;
  std::future<int> mPendingDecision;
};

}  // namespace game
