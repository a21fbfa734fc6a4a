// The platform games service as the game uses it: the client set up once, the local player's
// sign-in with a server auth code, the player's e-mail address and name, score reports and the
// leaderboard screen. Answers come back as callbacks on the main thread, from `update`, which
// the game calls once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Status.h"

namespace game {

struct GamesServiceConfiguration {
  bool requestIdToken = false;
  bool requestServerAuthCode = false;
  bool forceRefreshServerAuthCode = false;
  bool requestEmail = false;
  // In the order the client asks for them.
  std::vector<std::string> scopes;
  bool debugLogging = false;
};

class GamesService {
 public:
  virtual ~GamesService() = default;
  // Initialises the client with `configuration` and makes it the game's social platform.
  virtual void initialize(const GamesServiceConfiguration& configuration) = 0;
  // Authenticates the local player; `answered` follows on a later frame, with why it failed when
  // it did.
  virtual void authenticate(std::function<void(dt::Status)> answered) = 0;
  // The server auth code of the signed-in player (asked only after a successful sign-in).
  virtual std::string serverAuthCode() = 0;
  virtual void signOut() = 0;
  // Empty until the service knows them.
  virtual std::string email() const = 0;
  virtual std::string displayName() const = 0;
  virtual void showLeaderboards() = 0;
  // Reports `score` to the leaderboard `leaderboardId`; `answered` follows later.
  virtual void reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(dt::Status)> answered) = 0;
  // Delivers the answers that arrived since the previous frame.
  virtual void update() {}
};

}  // namespace game
