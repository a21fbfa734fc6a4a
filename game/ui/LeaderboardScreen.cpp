/*
 * Runs the leaderboard as two small state machines, one for the board view and one for the name
 * editor, fed by three HTTP tasks that update() polls. Opening the screen or switching boards
 * cancels the previous board task, shows the waiting view and starts a new request. When update()
 * finds a finished task, it clears the member and hands the response to the matching take method,
 * which fills the widgets and moves the state on. Closing or destroying the screen cancels all
 * three tasks, so a late answer is not applied to it.
 */
#include "game/ui/LeaderboardScreen.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/audio/EffectPlayer.h"
#include "game/base/NumberFormat.h"
#include "game/progression/GameSetting.h"
#include "game/services/FireBaseHelper.h"
#include "game/base/SceneInstance.h"
#include "game/services/StartupFindings.h"
#include "game/services/sdk/HttpCloudDatabase.h"
#include "game/base/LocalizationManager.h"
#include "game/base/LocalizedText.h"

namespace game {
namespace {

// Runs parallel to the `tabs` array: the button at index i opens kTabs[i]. The click handlers and
// refreshTabs() both rely on this, so the two orders must change together.
constexpr LeaderBoardCategory kTabs[] = {LeaderBoardCategory::DailyDancePoint, LeaderBoardCategory::TotalDancePoint,
                                         LeaderBoardCategory::TotalBusinessDay};

void playButtonTouch() {
  if (EffectPlayer::instance && GameSetting::instance) EffectPlayer::instance->Play(GameSetting::instance->buttonTouch, false);
}

// Without a LocalizationManager the key itself is returned, so a label shows its key instead of
// staying blank.
std::string localized(const char* key) {
  return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : std::string(key);
}

void setActive(const engine::Ref<engine::Object>& o, bool active) {
  if (o) o->setActive(active);
}

void setActive(const engine::Ref<engine::Text>& t, bool active) {
  if (t) t->object().setActive(active);
}

// Hands the key to a LocalizedText when the object has one, leaving the wording to that component.
// A plain Text gets the string looked up at this moment.
void setKey(const engine::Ref<engine::Text>& text, const char* key) {
  if (!text) return;
  if (auto* l = text->object().getComponent<LocalizedText>()) {
    l->SetKey(key);
  } else {
    text->text = localized(key);
  }
}

GameServer* gameServer() { return FireBaseHelper::instance()->server(); }

bool readEntry(const nlohmann::json& j, LeaderboardScreen::Entry& out, bool named) {
  if (!j.is_object()) return false;
  auto rank = j.find("rank");
  auto value = j.find("value");
  if (rank == j.end() || !rank->is_number_integer() || value == j.end() || !value->is_number_integer()) return false;
  out.rank = rank->get<std::int64_t>();
  // An unsigned value above INT64_MAX would turn negative in the cast, so it is capped at
  // INT64_MAX first.
  out.value = value->is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(value->get<std::uint64_t>(), INT64_MAX))
                                          : value->get<std::int64_t>();
  if (named) {
    auto name = j.find("displayName");
    if (name == j.end() || !name->is_string()) return false;
    out.displayName = name->get<std::string>();
  }
  return true;
}

// The name the server shows for a player without one of their own.
std::string defaultName(const std::string& code) {
  // substr stops at the end of the string, so "a1b2c3" gives "Player a1b2" and a two-letter code
  // is used whole.
  return code.empty() ? "Player" : "Player " + code.substr(0, 4);
}

}  // namespace

std::optional<LeaderboardScreen::Board> LeaderboardScreen::parseBoard(const std::string& body) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which is not an
  // object and so ends in nullopt below.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto entries = j.find("entries");
  if (entries == j.end() || !entries->is_array()) return std::nullopt;
  Board board;
  for (const auto& e : *entries) {
    Entry entry;
    // One malformed entry rejects the whole board, so a ranking with gaps is not shown.
    if (!readEntry(e, entry, true)) return std::nullopt;
    board.entries.push_back(std::move(entry));
  }
  auto me = j.find("me");
  // A missing or null `me` is a valid answer and means the player has no rank; a malformed one
  // fails the board.
  if (me != j.end() && !me->is_null()) {
    Entry entry;
    if (!readEntry(*me, entry, false)) return std::nullopt;
    board.me = entry;
  }
  return board;
}

void LeaderboardScreen::awake() {
  claimSceneInstance(instance, this);
  // The hook captures nothing and looks at `instance` when it is called, so it can outlive this
  // object. False tells the caller that no screen was there to open.
  SocialHelper::openSceneLeaderboard = [] {
    if (!instance) return false;
    instance->open();
    return true;
  };
}

void LeaderboardScreen::start() {
  if (closeButton) {
    closeButton->onClick.addListener([this] {
      playButtonTouch();
      close();
    });
  }
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (!tabs[i]) continue;
    // The index is captured by value because the handler runs long after the loop has ended.
    tabs[i]->onClick.addListener([this, i] {
      playButtonTouch();
      // The daily board opens on today; the totals have one window.
      showBoard(kTabs[i], kTabs[i] == LeaderBoardCategory::DailyDancePoint);
    });
  }
  if (todayButton) {
    todayButton->onClick.addListener([this] {
      playButtonTouch();
      showBoard(mCategory, true);
    });
  }
  if (allTimeButton) {
    allTimeButton->onClick.addListener([this] {
      playButtonTouch();
      showBoard(mCategory, false);
    });
  }
  if (retryButton) {
    retryButton->onClick.addListener([this] {
      playButtonTouch();
      retry();
    });
  }
  if (nameButton) {
    nameButton->onClick.addListener([this] {
      playButtonTouch();
      openNameEditor();
    });
  }
  if (nameSave) {
    nameSave->onClick.addListener([this] {
      playButtonTouch();
      saveName();
    });
  }
  if (nameCancel) {
    nameCancel->onClick.addListener([this] {
      playButtonTouch();
      closeNameEditor();
    });
  }
  if (nameInput) {
    nameInput->onValueChanged.addListener([this](const std::string&) {
      // A refusal stays until the player changes the name.
      if (mNameState == NameState::Refused || mNameState == NameState::Failed) showName(NameState::Editing);
    });
  }
}

void LeaderboardScreen::onDestroy() {
  cancel(mBoardTask);
  cancel(mProfileTask);
  cancel(mNameTask);
}

// Only a task still running is cancelled on the transport. One that has finished but was not yet
// taken is simply dropped, so its response does not reach a take method either.
void LeaderboardScreen::cancel(std::shared_ptr<engine::net::HttpTask>& task) {
  if (task && !task->isCompleted()) {
    if (GameServer* server = gameServer()) server->transport().cancel(task);
  }
  task.reset();
}

// The name strip starts with the last known name, or the default one, and takeProfile() corrects
// it when the answer arrives. Board and profile are requested independently and may finish in
// either order.
void LeaderboardScreen::open() {
  if (!screen) return;
  screen->setActive(true);
  showName(NameState::Closed);
  if (playerName) playerName->text = mShownName.empty() ? defaultName(startup->userCode) : mShownName;
  requestProfile();
  showBoard(mCategory, mToday);
}

void LeaderboardScreen::close() {
  cancel(mBoardTask);
  cancel(mProfileTask);
  cancel(mNameTask);
  showName(NameState::Closed);
  mView = View::Closed;
  setActive(screen, false);
}

// Peels off one layer per press: with the name editor open, the first press closes the editor and
// the second the screen. True means the press was used up.
bool LeaderboardScreen::closeOnBack() {
  if (!isOpen()) return false;
  if (mNameState != NameState::Closed) {
    closeNameEditor();
  } else {
    close();
  }
  return true;
}

void LeaderboardScreen::showBoard(LeaderBoardCategory category, bool today) {
  mCategory = category;
  // The total boards have no daily window, so `today` is forced to false for them.
  // showBoard(TotalDancePoint, true) therefore stores false and requests window=all.
  mToday = category == LeaderBoardCategory::DailyDancePoint && today;
  refreshTabs();
  requestBoard();
}

void LeaderboardScreen::refreshTabs() {
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (!tabs[i]) continue;
    if (auto* image = tabs[i]->object().getComponent<engine::Image>()) {
      image->sprite = kTabs[i] == mCategory ? tabActiveSprite : tabInactiveSprite;
    }
  }
  const bool daily = mCategory == LeaderBoardCategory::DailyDancePoint;
  setActive(windowSwitch, daily);
  setActive(boardCaption, !daily);
  if (!daily) setKey(boardCaption, mCategory == LeaderBoardCategory::TotalBusinessDay ? "Leaderboard_Days_Caption" : "Leaderboard_Total_Caption");
  auto mark = [this](const engine::Ref<engine::Button>& b, bool on) {
    if (!b) return;
    if (auto* image = b->object().getComponent<engine::Image>()) image->sprite = on ? tabActiveSprite : tabInactiveSprite;
  };
  mark(todayButton, mToday);
  mark(allTimeButton, !mToday);
  setKey(valueHeader, mCategory == LeaderBoardCategory::TotalBusinessDay ? "Leaderboard_Column_Days" : "Leaderboard_Column_Points");
}

void LeaderboardScreen::requestBoard() {
  // Cancelled before the server check, so an answer for the previous board cannot fill the rows
  // after the category has changed, even when no new request can be made.
  cancel(mBoardTask);
  GameServer* server = gameServer();
  if (!server || !server->credential()) {
    engine::logError(std::string("the leaderboard cannot be loaded: ") +
                     (server ? "not signed in to the game server" : "no game server is configured"));
    showView(View::Unreachable);
    return;
  }
  showView(View::Waiting);
  // For the daily board on today the query ends in "?window=day&limit=10", the limit being kRows.
  const std::string path = "/leaderboard/" + leaderBoardName(mCategory) + "?window=" + (mToday ? "day" : "all") +
                           "&limit=" + std::to_string(kRows);
  mBoardTask = server->authorized("GET", path, {}, kRequestSeconds);
}

void LeaderboardScreen::requestProfile() {
  cancel(mProfileTask);
  GameServer* server = gameServer();
  // Returns quietly, because requestBoard() logs the same condition and shows the notice; the name
  // strip keeps what it has.
  if (!server || !server->credential()) return;
  mProfileTask = server->authorized("GET", "/profile", {}, kRequestSeconds);
}

void LeaderboardScreen::update() {
  // Empties the member before the handler runs, so a handler can store a new task there without it
  // being wiped afterwards. Unfinished and cancelled tasks both give nullopt.
  auto take = [](std::shared_ptr<engine::net::HttpTask>& task) -> std::optional<engine::net::HttpResponse> {
    if (!task || !task->isCompleted()) return std::nullopt;
    auto done = std::move(task);
    task.reset();
    if (done->isCanceled()) return std::nullopt;
    return done->result();
  };
  if (auto r = take(mBoardTask)) takeBoard(*r);
  if (auto r = take(mProfileTask)) takeProfile(*r);
  if (auto r = take(mNameTask)) takeName(*r);

  if (mView == View::Waiting && waitingRing) {
    // The ring breathes while the board is on its way.
    const double t = engine::Engine::current().time().time() - mWaitingSince;
    // The scale swings between 0.70 and 1.00 and starts at 0.85; at 6 radians per second one
    // breath takes about 1.05 seconds.
    const float k = 0.85f + 0.15f * static_cast<float>(std::sin(t * 6.0));
    waitingRing->transform().setLocalScale({k, k, 1});
  }
  if (readsBackKey) {
    const bool held = engine::Engine::current().input().getKey(engine::Key::Escape);
    // Acts only on the change from released to held, so keeping Escape down closes one layer and
    // not the editor and the screen in consecutive updates.
    if (held && !mBackHeld) closeOnBack();
    mBackHeld = held;
  }
}

void LeaderboardScreen::takeBoard(const engine::net::HttpResponse& r) {
  // A failed request and an unreadable body both leave `board` empty and share the path below;
  // only the logged reason differs.
  std::optional<Board> board = r.ok() ? parseBoard(r.body) : std::nullopt;
  if (!board) {
    engine::logError("the leaderboard " + leaderBoardName(mCategory) + " could not be loaded: " +
                     (r.ok() ? std::string("the answer is not a leaderboard") : describeFailure(r)));
    showView(View::Unreachable);
    return;
  }
  // Each row is either filled or hidden, so nothing remains from the previous board. With ten rows
  // and four entries, rows 0 to 3 are filled and 4 to 9 hidden; entries beyond the last row are
  // ignored.
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool used = i < board->entries.size();
    setActive(rows[i].object, used);
    if (used) fillRow(rows[i], board->entries[i], board->entries[i].displayName);
  }
  setActive(emptyText, board->entries.empty());
  setActive(me.object, board->me.has_value());
  setActive(notRankedText, !board->me);
  // The player's own entry carries no name, so the row takes the name from the profile. If the
  // profile arrives later, takeProfile() rewrites it.
  if (board->me) fillRow(me, *board->me, mShownName.empty() ? defaultName(startup->userCode) : mShownName);
  showView(View::Shown);
}

void LeaderboardScreen::fillRow(Row& row, const Entry& entry, const std::string& name) {
  if (row.rank) row.rank->text = formatThousands(entry.rank);
  if (row.name) row.name->text = name;
  if (row.value) row.value->text = formatThousands(entry.value);
  if (row.medal) {
    static const engine::Color kMedals[] = {{1.0f, 0.8f, 0.3f, 1}, {0.82f, 0.85f, 0.95f, 1}, {0.9f, 0.58f, 0.36f, 1}};
    // The range check also guards the array index: ranks 1 to 3 map to kMedals[0] to [2], and a
    // rank of 0 or below gets no medal.
    const bool medal = entry.rank >= 1 && entry.rank <= 3;
    row.medal->object().setActive(medal);
    if (medal) row.medal->color = kMedals[entry.rank - 1];
    // The first three carry their rank on the medal's disc, below the ribbon.
    if (row.rank) {
      row.rank->color = medal ? engine::Color{0.3f, 0.16f, 0.05f, 1} : engine::Color::white();
      // Rows are reused between boards, so size, colour and offset are set in both cases. A
      // rankSize of 36 becomes 24 on a medal and returns to 36 off it.
      row.rank->fontSize = medal ? row.rankSize * 2 / 3 : row.rankSize;
      if (auto* rect = row.rank->object().getComponent<engine::RectTransform>()) {
        // Moves the rank down by 16 percent of the medal's height, so a medal 100 units high gives
        // y = -16.
        rect->anchoredPosition.y = medal ? -row.medal->object().getComponent<engine::RectTransform>()->sizeDelta.y * 0.16f : 0;
      }
    }
  }
}

void LeaderboardScreen::takeProfile(const engine::net::HttpResponse& r) {
  // A failed read keeps the name already known; the board does not depend on it.
  if (!r.ok()) {
    engine::logError("the leaderboard name could not be read: " + describeFailure(r));
    return;
  }
  auto j = nlohmann::json::parse(r.body, nullptr, false);
  if (!j.is_object()) return;
  auto name = j.find("displayName");
  // An answer without a name clears the stored one, so the default name is shown from here on.
  mShownName = name != j.end() && name->is_string() ? name->get<std::string>() : std::string();
  const std::string shown = mShownName.empty() ? defaultName(startup->userCode) : mShownName;
  if (playerName) playerName->text = shown;
  // Outside View::Shown the row is hidden, and takeBoard() fills in the name when the board
  // arrives.
  if (me.name && mView == View::Shown) me.name->text = shown;
}

void LeaderboardScreen::openNameEditor() {
  if (!isOpen()) return;
  if (nameInput) nameInput->setText(mShownName);
  showName(NameState::Editing);
}

// Closing during a save drops the answer but does not undo a change the server has already made;
// the next open() reads it with the profile.
void LeaderboardScreen::closeNameEditor() {
  cancel(mNameTask);
  showName(NameState::Closed);
}

void LeaderboardScreen::saveName() {
  // Saving is shut out so that one save runs at a time. Refused and Failed pass, which lets the
  // player press Save again.
  if (mNameState == NameState::Closed || mNameState == NameState::Saving) return;
  GameServer* server = gameServer();
  if (!server || !server->credential()) {
    showName(NameState::Failed);
    return;
  }
  const std::string typed = nameInput ? nameInput->text() : std::string();
  showName(NameState::Saving);
  // Building the body as JSON escapes quotes and backslashes in the typed name.
  mNameTask = server->authorized("PUT", "/profile", nlohmann::json{{"displayName", typed}}.dump(), kRequestSeconds);
}

void LeaderboardScreen::takeName(const engine::net::HttpResponse& r) {
  if (r.status == 400) {
    // The server's rules refused the name: the player types another.
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    engine::logInfo("the leaderboard name was refused: " +
                    (j.is_object() && j.value("error", nlohmann::json()).is_string() ? j["error"].get<std::string>() : r.body));
    showName(NameState::Refused);
    return;
  }
  // A failed request leaves `j` null, so it falls into the same branch as an answer without a
  // name.
  auto j = r.ok() ? nlohmann::json::parse(r.body, nullptr, false) : nlohmann::json();
  if (!j.is_object() || !j.value("displayName", nlohmann::json()).is_string()) {
    engine::logError("the leaderboard name could not be saved: " + (r.ok() ? std::string("the answer is not a profile") : describeFailure(r)));
    showName(NameState::Failed);
    return;
  }
  // Takes the name from the answer, not from the input field, so the screen shows what the server
  // stored.
  mShownName = j["displayName"].get<std::string>();
  if (playerName) playerName->text = mShownName;
  showName(NameState::Closed);
  // The board shows the new name in its entries.
  requestBoard();
}

void LeaderboardScreen::showView(View view) {
  // The start time is set only on entering Waiting. Switching boards while one is still loading
  // keeps the ring's motion unbroken.
  if (view == View::Waiting && mView != View::Waiting) mWaitingSince = engine::Engine::current().time().time();
  mView = view;
  setActive(waiting, view == View::Waiting);
  setActive(unreachable, view == View::Unreachable);
  setActive(list, view == View::Shown);
  if (view != View::Shown) {
    // The player's row belongs to the board on screen.
    setActive(me.object, false);
    setActive(notRankedText, false);
  }
}

// The state, the editor's visibility and the Save button are updated before the check for the
// message text, so they work in a layout without one.
void LeaderboardScreen::showName(NameState state) {
  mNameState = state;
  setActive(nameEditor, state != NameState::Closed);
  if (nameSave) nameSave->interactable = state != NameState::Saving;
  if (!nameMessage) return;
  switch (state) {
    case NameState::Closed:
    case NameState::Editing: setKey(nameMessage, "Leaderboard_Name_Hint"); break;
    case NameState::Saving: setKey(nameMessage, "Leaderboard_Name_Saving"); break;
    case NameState::Refused: setKey(nameMessage, "Leaderboard_Name_Refused"); break;
    case NameState::Failed: setKey(nameMessage, "Leaderboard_Name_Failed"); break;
  }
  static const engine::Color kHint{0.78f, 0.72f, 0.95f, 1}, kWarning{1.0f, 0.55f, 0.6f, 1};
  nameMessage->color = state == NameState::Refused || state == NameState::Failed ? kWarning : kHint;
}

}  // namespace game
