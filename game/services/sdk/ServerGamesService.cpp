/*
 * Turns sign-in and score reports into answers on a queue that update empties on the main thread.
 * Sign-in and refused reports queue their answer at once, while an accepted report queues it from
 * the transport's thread when the request ends.
 */
#include "game/services/sdk/ServerGamesService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/services/sdk/HttpCloudDatabase.h"

namespace game {

ServerGamesService::ServerGamesService(std::function<GameServer*()> server,
                                       std::vector<std::pair<std::string, std::string>> boards)
    : mServer(std::move(server)), mBoards(std::move(boards)) {}

// Success is queued instead of being called back here, so the caller gets its answer from update
// and not from inside its own call.
void ServerGamesService::authenticate(std::function<void(dt::Status)> answered) { mAnswers->push(std::move(answered), dt::Status::ok()); }

void ServerGamesService::showLeaderboards() {
  if (onShowLeaderboards) {
    onShowLeaderboards();
  } else {
    engine::logError("the leaderboard screen is not part of this scene");
  }
}

void ServerGamesService::reportScore(std::int64_t score, const std::string& leaderboardId,
                                     std::function<void(dt::Status)> answered) {
  std::string board;
  for (const auto& [id, name] : mBoards) {
    // An empty id matches nothing, even a board listed with an empty id. If an id is listed twice,
    // the later entry wins.
    if (!leaderboardId.empty() && id == leaderboardId) board = name;
  }
  GameServer* server = mServer ? mServer() : nullptr;
  if (board.empty() || !server || !server->credential()) {
    dt::Status refused = dt::Status::error(
        "leaderboard post failed: " + std::string(board.empty() ? "no leaderboard has the id \"" + leaderboardId + "\""
                                                                : !server ? "no game server is configured" : "not signed in"));
    engine::logError(refused.message());
    // Passes false for logged because the line above has already logged the message; update would
    // otherwise log it a second time.
    mAnswers->push(std::move(answered), std::move(refused), false);
    return;
  }
  // Fire and forget: the completion only hands the flag over to the main thread.
  server->authorized("POST", "/leaderboard/" + board, nlohmann::json{{"value", score}}.dump(), kPostSeconds,
                     [answers = mAnswers, answered = std::move(answered), board](const engine::net::HttpResponse& r) {
                       // Runs on the transport's thread, so it uses only its captured copies and
                       // the locked queue, not the service's own members.
                       if (r.ok()) {
                         answers->push(answered, dt::Status::ok());
                       } else {
                         // A post cancelled by the game's own shutdown is no fault to log.
                         answers->push(answered, dt::Status::error("leaderboard post to " + board + " failed: " + describeFailure(r)),
                                       !r.cancelled);
                       }
                     });
}

void ServerGamesService::update() {
  std::deque<Answers::Answer> ready;
  {
    // The lock covers only the swap. A callback may report another score, and a refused report
    // pushes at once on this thread, which would lock the mutex twice if it were still held. Such
    // an answer waits for the next update.
    std::lock_guard lock(mAnswers->mutex);
    ready.swap(mAnswers->ready);
  }
  for (auto& answer : ready) {
    // The message is logged before the status is moved into the callback.
    if (!answer.status && answer.logged) engine::logError(answer.status.message());
    if (answer.to) answer.to(std::move(answer.status));
  }
}

}  // namespace game
