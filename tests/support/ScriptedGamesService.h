// A games service that the test scripts: each sign-in and each score report is answered at a
// chosen frame (counted from the request) with a chosen outcome, or never; the player's e-mail
// address turns up at a chosen frame. It records every call.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/services/sdk/GamesService.h"

namespace test {

class ScriptedGamesService : public game::GamesService {
 public:
  enum class Outcome { Granted, Refused, Faulted, Cancelled, Never };
  struct Answer {
    Outcome outcome = Outcome::Granted;
    int afterFrames = 1;  // answered in the update this many frames after the request
  };
  struct Report {
    std::int64_t score;
    std::string leaderboardId;
  };

  // Answers for the coming sign-ins and reports, in order; when empty: granted after one frame.
  std::deque<Answer> signIns, reports;
  std::string code = "server-auth-code";
  std::string playerEmail = "dancer@example.com";
  std::string playerName = "Dancer";
  // The frame (engine frame count) from which the e-mail address is known; none: never.
  std::optional<long long> emailFromFrame = 0;

  std::vector<game::GamesServiceConfiguration> initializations;
  int authentications = 0;
  int codeRequests = 0;
  int signOuts = 0;
  int screens = 0;
  std::vector<Report> reported;

  void initialize(const game::GamesServiceConfiguration& configuration) override {
    initializations.push_back(configuration);
  }
  void authenticate(std::function<void(dt::Status)> answered) override {
    ++authentications;
    schedule(signIns, std::move(answered));
  }
  std::string serverAuthCode() override {
    ++codeRequests;
    return code;
  }
  void signOut() override { ++signOuts; }
  std::string email() const override {
    return emailFromFrame && frame() >= *emailFromFrame ? playerEmail : std::string();
  }
  std::string displayName() const override { return playerName; }
  void showLeaderboards() override { ++screens; }
  void reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(dt::Status)> answered) override {
    reported.push_back({score, leaderboardId});
    schedule(reports, std::move(answered));
  }
  void update() override {
    const long long now = frame();
    for (auto it = mPending.begin(); it != mPending.end();) {
      if (now >= it->due) {
        auto to = std::move(it->to);
        const bool ok = it->ok;
        it = mPending.erase(it);
        to(ok ? dt::Status::ok() : dt::Status::error("the player refused"));
      } else {
        ++it;
      }
    }
  }
  size_t pending() const { return mPending.size(); }

 private:
  struct Pending {
    long long due;
    bool ok;
    std::function<void(dt::Status)> to;
  };
  static long long frame() { return engine::Engine::current().time().frameCount(); }
  void schedule(std::deque<Answer>& script, std::function<void(dt::Status)> to) {
    Answer a;
    if (!script.empty()) {
      a = script.front();
      script.pop_front();
    }
    if (a.outcome == Outcome::Never) return;
    mPending.push_back({frame() + a.afterFrames, a.outcome == Outcome::Granted, std::move(to)});
  }
  std::vector<Pending> mPending;
};

}  // namespace test
