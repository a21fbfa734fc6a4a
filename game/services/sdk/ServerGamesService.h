// The games service of the desktop build: the player's device account on the game's server.
// Scores go to POST /leaderboard/<category>; the request runs on the transport's thread and its
// answer is handed to the caller on the main thread at the next update.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "game/services/sdk/GameServer.h"
#include "game/services/sdk/GamesService.h"

namespace game {

class ServerGamesService : public GamesService {
 public:
  // `server` gives the game's server when one is configured (it may change during the run);
  // `boards` names the server's board of each leaderboard id.
  ServerGamesService(std::function<GameServer*()> server, std::vector<std::pair<std::string, std::string>> boards);

  void initialize(const GamesServiceConfiguration&) override {}
  // The device account signs in elsewhere; the service itself has nothing to ask.
  void authenticate(std::function<void(dt::Status)> answered) override;
  std::string serverAuthCode() override { return {}; }
  void signOut() override {}
  std::string email() const override { return {}; }
  std::string displayName() const override { return {}; }
  // The desktop's leaderboard screen is the game's own (`onShowLeaderboards`).
  void showLeaderboards() override;
  void reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(dt::Status)> answered) override;
  void update() override;

  std::function<void()> onShowLeaderboards;
  static constexpr double kPostSeconds = 10;

 private:
  struct Answers {
    std::mutex mutex;
    struct Answer {
      std::function<void(dt::Status)> to;
      dt::Status status;
      bool logged = true;  // a failure is logged on the main thread, unless it was a cancel
    };
    std::deque<Answer> ready;
    void push(std::function<void(dt::Status)> to, dt::Status status, bool logged = true) {
      std::lock_guard lock(mutex);
      ready.push_back({std::move(to), std::move(status), logged});
    }
  };
  std::function<GameServer*()> mServer;
  std::vector<std::pair<std::string, std::string>> mBoards;
  // Shared with the requests' completions, which may run after we are gone.
  std::shared_ptr<Answers> mAnswers = std::make_shared<Answers>();
};

}  // namespace game
