/*
 * Posts scores to the server's boards and queues every outcome, so that callers' callbacks run
 * inside update() and not inside the request's completion. Refused posts and authenticate() answer
 * through the same mutex-guarded queue, which the completions share. Unless update() is called
 * regularly, no answer is delivered.
 */
#include "game/services/sdk/ServerGamesService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/services/sdk/HttpCloudDatabase.h"

namespace game {

ServerGamesService::ServerGamesService(std::function<GameServer*()> server,
                                       std::vector<std::pair<std::string, std::string>> boards)
    : mServer(std::move(server)), mBoards(std::move(boards)) {}

// Answers true without asking anyone, yet through the queue, so the callback runs in a later
// update() and never inside this call.
void ServerGamesService::authenticate(std::function<void(bool)> answered) { mAnswers->push(std::move(answered), true); }

void ServerGamesService::showLeaderboards() {
  if (onShowLeaderboards) {
    onShowLeaderboards();
  } else {
    engine::logError("the leaderboard screen is not part of this scene");
  }
}

void ServerGamesService::reportScore(std::int64_t score, const std::string& leaderboardId,
                                     std::function<void(bool)> answered) {
  std::string board;
  for (const auto& [id, name] : mBoards) {
    // There is no early exit, so the last entry wins if an id is listed twice. An empty id matches
    // nothing and is refused below.
    if (!leaderboardId.empty() && id == leaderboardId) board = name;
  }
  GameServer* server = mServer ? mServer() : nullptr;
  if (board.empty() || !server || !server->credential()) {
    engine::logError("leaderboard post failed: " +
                     std::string(board.empty() ? "no leaderboard has the id \"" + leaderboardId + "\""
                                               : !server ? "no game server is configured" : "not signed in"));
    mAnswers->push(std::move(answered), false);
    return;
  }
  // Fire and forget: the completion only hands the flag over to the main thread.
  server->authorized("POST", "/leaderboard/" + board, nlohmann::json{{"value", score}}.dump(), kPostSeconds,
                     [answers = mAnswers, answered = std::move(answered), board](const engine::net::HttpResponse& r) {
                       std::string failure;
                       // A cancelled request still answers false, but leaves no line in the log.
                       if (!r.ok() && !r.cancelled) failure = "leaderboard post to " + board + " failed: " + describeFailure(r);
                       answers->push(answered, r.ok(), std::move(failure));
                     });
}

void ServerGamesService::update() {
  std::deque<Answers::Answer> ready;
  {
    // The lock covers only the swap. A callback may then call reportScore(), whose push takes the
    // same mutex, without a deadlock; an answer queued that way waits for the next update().
    std::lock_guard lock(mAnswers->mutex);
    ready.swap(mAnswers->ready);
  }
  for (auto& answer : ready) {
    if (!answer.failure.empty()) engine::logError(answer.failure);
    if (answer.to) answer.to(answer.ok);
  }
}

}  // namespace game
