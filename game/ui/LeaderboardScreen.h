// The desktop's leaderboard screen: the game's three boards on our server, the top entries with
// their rank, display name and value, the player's own rank, today's and all-time for the daily
// board, and the name the player is shown under. It stands above everything on the canvas; its
// requests run on the transport's thread while the screen shows that it is waiting, and a server
// that cannot be reached gets a notice with a retry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/net/Http.h"
#include "engine/ui/Controls.h"
#include "game/services/SocialHelper.h"
#include "game/services/StartupFindings.h"

namespace game {

class LeaderboardScreen : public engine::Behaviour {
 public:
  static inline engine::Ref<LeaderboardScreen> instance;
  // What the start-up found: a player without a name of their own is shown by their user code.
  std::shared_ptr<const StartupFindings> startup = std::make_shared<StartupFindings>();
  static constexpr int kRows = 10;
  static constexpr double kRequestSeconds = 10;

  enum class View { Closed, Waiting, Shown, Unreachable };
  enum class NameState { Closed, Editing, Saving, Refused, Failed };

  struct Entry {
    std::int64_t rank = 0;
    std::string displayName;
    std::int64_t value = 0;
  };
  struct Board {
    std::vector<Entry> entries;
    std::optional<Entry> me;  // the player's rank and value; no name
  };
  // Reads the server's answer; nothing when it is not a board.
  static std::optional<Board> parseBoard(const std::string& body);

  struct Row {
    engine::Ref<engine::Object> object;
    engine::Ref<engine::Image> medal;
    engine::Ref<engine::Text> rank, name, value;
    int rankSize = 36;  // the rank's font size off a medal
  };

  // Scene references (made by buildLeaderboardScreen).
  engine::Ref<engine::Object> screen;  // everything shown; the holder of this behaviour stays active
  engine::Ref<engine::Button> closeButton;
  std::array<engine::Ref<engine::Button>, 3> tabs;
  engine::Ref<engine::Object> windowSwitch;  // only for the daily board
  engine::Ref<engine::Button> todayButton, allTimeButton;
  engine::Ref<engine::Text> boardCaption;  // what a total board counts, in the switch's place
  engine::Ref<engine::Text> valueHeader;
  engine::Ref<engine::Object> list;
  std::vector<Row> rows;
  engine::Ref<engine::Text> emptyText;
  Row me;
  engine::Ref<engine::Text> notRankedText;
  engine::Ref<engine::Object> waiting, waitingRing;
  engine::Ref<engine::Object> unreachable;
  engine::Ref<engine::Button> retryButton;
  engine::Ref<engine::Text> playerName;
  engine::Ref<engine::Button> nameButton;
  engine::Ref<engine::Object> nameEditor;
  engine::Ref<engine::InputField> nameInput;
  engine::Ref<engine::Text> nameMessage;
  engine::Ref<engine::Button> nameSave, nameCancel;
  std::string tabActiveSprite, tabInactiveSprite;
  // Scenes without the board controller's back-key chain let the screen read Escape itself.
  bool readsBackKey = false;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Opens on the board shown last (the daily board, today, the first time) and asks for it.
  void open();
  void close();
  bool isOpen() const { return screen && screen->activeSelf(); }
  // The back key: closes the name editor, else the screen. False when the screen is closed.
  bool closeOnBack();

  void showBoard(LeaderBoardCategory category, bool today);
  void retry() { showBoard(mCategory, mToday); }
  void openNameEditor();
  void saveName();
  void closeNameEditor();

  View view() const { return mView; }
  NameState nameState() const { return mNameState; }
  LeaderBoardCategory category() const { return mCategory; }
  bool today() const { return mToday; }
  // The name others see for the player, as the server last told it.
  const std::string& shownName() const { return mShownName; }

 private:
  void requestBoard();
  void requestProfile();
  void takeBoard(const engine::net::HttpResponse& r);
  void takeProfile(const engine::net::HttpResponse& r);
  void takeName(const engine::net::HttpResponse& r);
  void showView(View view);
  void showName(NameState state);
  void fillRow(Row& row, const Entry& entry, const std::string& name);
  void refreshTabs();
  void cancel(std::shared_ptr<engine::net::HttpTask>& task);

  View mView = View::Closed;
  NameState mNameState = NameState::Closed;
  LeaderBoardCategory mCategory = LeaderBoardCategory::DailyDancePoint;
  bool mToday = true;
  std::string mShownName;
  std::shared_ptr<engine::net::HttpTask> mBoardTask, mProfileTask, mNameTask;
  double mWaitingSince = 0;
  bool mBackHeld = false;
};

}  // namespace game
