// The hosted account service the phone builds sign in to with the games service's server auth
// code. The desktop build has none: its account is the device account on the game's server.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Task.h"

namespace game {

class CloudAuthentication {
 public:
  virtual ~CloudAuthentication() = default;
  // Signs in with a games-service server auth code; the task's result is the account's user id.
  virtual std::shared_ptr<engine::Task<std::string>> signInWithCredential(const std::string& serverAuthCode) = 0;
  virtual void signOut() = 0;
  // Start the update of the signed-in user's e-mail address and display name (not waited for).
  virtual void updateEmail(const std::string& email) = 0;
  virtual void updateDisplayName(const std::string& name) = 0;
  // The signed-in user as the state-change log line shows it ("none" when signed out).
  virtual std::string currentUser() const = 0;
  virtual std::string displayName() const = 0;
};

}  // namespace game
