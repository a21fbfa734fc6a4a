/*
 * Connects the game to its account and cloud services: it checks that they are reachable, signs
 * the player in, finds or creates the user code for a session id, and reads and saves the player
 * record under that code. The longer operations are routines that start a service task, wait for
 * it frame by frame and report through a callback. Sign-in sets the credential on the server
 * object, and the later requests go through that server or the database. Saves pass through a
 * small queue shared by setPlayData() and runWrites(), which keeps one write in flight at a time.
 */
#include "game/services/FireBaseHelper.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"
#include "game/base/RecordDate.h"
#include "game/services/FacebookHelper.h"
#include "game/services/GlobalTimeServerManager.h"
#include "game/services/SocialHelper.h"
#include "game/services/sdk/DeviceAccountFile.h"
#include "game/services/sdk/HttpCloudDatabase.h"

namespace game {
namespace {

// An empty string counts as blank too. The character is taken as unsigned because isspace() is
// undefined for negative values, which bytes of non-ASCII text can be.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

engine::RuntimePlatform platformKind() { return engine::Engine::current().platform().kind; }

// Accepts lowercase digits only and exactly the given length. The string test has to come first,
// since get_ref() throws on any other type.
bool hex(const nlohmann::json& v, size_t digits) {
  return v.is_string() && v.get_ref<const std::string&>().size() == digits &&
         v.get_ref<const std::string&>().find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

// Android uses the bare node names and every other platform, iPhone included, a separate set: the
// same session is "Sessions/abc" on one and "Dummy-Sessions/abc" on the other. Changing a prefix
// would cut existing players off from their data.
std::string FireBaseHelper::platformPrefix() { return platformKind() == engine::RuntimePlatform::Android ? "" : "Dummy-"; }

std::string FireBaseHelper::platformKey() {
  switch (platformKind()) {
    case engine::RuntimePlatform::Android: return "Android";
    case engine::RuntimePlatform::IPhonePlayer: return "iOS";
    default: return "Dummy";
  }
}

// A database over the server is made only when none is set, so one that is already in place stays.
void FireBaseHelper::setServer(std::shared_ptr<GameServer> server) {
  mServer = std::move(server);
  if (mServer && !mDatabase) mDatabase = std::make_shared<HttpCloudDatabase>(mServer);
}

// Starts one of three checks: the supplied dependency check, an immediate failure when there is no
// server, or the server's health call. The callbacks hold the shared state and not this object, so
// a late answer still has a valid place to write.
void FireBaseHelper::initialize() {
  auto state = mDependency;
  state->running.store(true, std::memory_order_release);
  // The status is written before the running flag is released. A reader that sees the flag down
  // with an acquiring load therefore also sees the final status; in the other order it could read
  // a stale one.
  auto finish = [state](bool available, const std::string& cause) {
    if (available) {
      engine::logInfo("Setting up Firebase Auth");
    } else {
      engine::logError("Could not resolve all Firebase dependencies: UnavailableOther (" + cause + ")");
    }
    state->status = available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
    state->running.store(false, std::memory_order_release);  // published after the status
  };
  if (dependencyCheck) {
    // The routine's lambda takes the task and the finish function as parameters and captures
    // nothing. Parameters are copied into the coroutine's frame, while captures would live in the
    // lambda object, which is gone before the first wait ends.
    auto task = dependencyCheck();
    // The phone services complete on their own threads; poll the task on ours.
    startRoutine("DependencyCheck", [](auto task, auto finish) -> engine::Routine {
      while (!task->isCompleted()) co_await engine::nextFrame();
      // The result is read only when the task neither failed nor was cancelled. A cancelled task
      // and one that ended with false both give "unavailable" as the cause.
      finish(!task->isFaulted() && !task->isCanceled() && task->result(), task->isFaulted() ? task->error() : "unavailable");
    }(task, finish));
    return;
  }
  if (!mServer) {
    finish(false, "no game server is configured");
    return;
  }
  // The desktop's check: the game's server answers its health call in time.
  mServer->authorized("GET", "/healthz", {}, kHealthSeconds, [finish, state, origin = mServer->origin()](const engine::net::HttpResponse& r) {
    if (r.cancelled) {
      // The game is closing before the server answered: nothing failed.
      state->status = DependencyStatus::UnavailableOther;
      state->running.store(false, std::memory_order_release);
      return;
    }
    // Only our server's own answer counts: a portal or a proxy may answer 200 with a page of its own.
    std::string_view body = r.body;
    while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back()))) body.remove_suffix(1);
    // Trailing white space has been cut off above, so "ok" followed by a newline passes, while a
    // login page sent with status 200 does not.
    const bool healthy = r.ok() && body == "ok";
    finish(healthy, healthy ? ""
                            : "the server at " + origin + " did not answer /healthz" +
                                  (r.ok() ? std::string(" with \"ok\"") : ": " + describeFailure(r)));
  });
  // Logs the user known at this moment; the health call need not have been answered yet.
  logAuthState();
}

// An authentication service, where there is one, decides the name; otherwise it is the account of
// the server's credential, or "none" before any sign-in.
void FireBaseHelper::logAuthState() {
  const std::string user = mAuthService ? mAuthService->currentUser()
                                        : (mServer && mServer->credential() ? mServer->credential()->account : "none");
  engine::logInfo("Firebase authentication state is changed. User is [" + user + "]");
}

// Acts on the phones only: on the desktop the device account stays signed in. The body waits for
// nothing, so the co_return is what makes it a routine.
engine::Routine FireBaseHelper::SignOut() {
  const auto kind = platformKind();
  if (kind == engine::RuntimePlatform::Android || kind == engine::RuntimePlatform::IPhonePlayer) {
    if (mAuthService) {
      mAuthService->signOut();
      logAuthState();
    }
    SocialHelper::instance()->SignOut();
  }
  co_return;
}

engine::Routine FireBaseHelper::signInWithGooglePlayGameServices(std::string code,
                                                                 std::function<void(bool, std::string)> resultCallback) {
  // Captures by reference, which is sound across the waits because the parameters live in the
  // coroutine's frame. That is also why the routines here take their strings by value: a reference
  // could outlive the caller's string.
  auto report = [&](bool ok, std::string id) {
    if (resultCallback) resultCallback(ok, std::move(id));
  };
  if (platformKind() != engine::RuntimePlatform::Android || !mAuthService) {
    report(false, {});
    co_return;
  }
  auto task = mAuthService->signInWithCredential(code);
  co_await WaitForTaskCompletion<FireBaseHelper>(this, task);
  if (task->isCanceled()) {
    engine::logError("Google Play Game Services SignInWithCredentialAsync was canceled.");
    report(false, {});
  } else if (task->isFaulted()) {
    engine::logError("Google Play Game Services SignInWithCredentialAsync encountered an error: " + task->error());
    report(false, {});
  } else {
    engine::logInfo("Google Play Game Services User signed in successfully: " + mAuthService->displayName());
    logAuthState();
    report(true, task->result());
  }
}

// Reuses the account kept on this device if the server still accepts it, and registers a new one
// otherwise. A stored account is given up only on a 401; any other failure ends the sign-in and
// leaves the file alone, so a server that is briefly down does not cost the player the account.
engine::Routine FireBaseHelper::signInWithDeviceAccount(std::string deviceName,
                                                        std::function<void(bool, std::string)> resultCallback) {
  auto report = [&](bool ok, std::string id) {
    if (resultCallback) resultCallback(ok, std::move(id));
  };
  if (!mServer) {
    engine::logError("Device account sign-in encountered an error: no game server is configured");
    report(false, {});
    co_return;
  }
  DeviceAccountFile file(mServer->dataFolder);
  std::optional<DeviceCredential> credential = file.load(mServer->key());
  if (credential) {
    // Set before the request, which has to be made with this credential for the answer to say
    // anything about it.
    mServer->setCredential(credential);
    auto check = mServer->authorized("GET", "/profile", {}, kRequestSeconds);
    co_await WaitForTaskCompletion<FireBaseHelper>(this, check);
    // A cancelled request becomes an empty response. Its empty body is no profile, so it ends in
    // the failure branch below.
    const engine::net::HttpResponse r = check->isCanceled() ? engine::net::HttpResponse{} : check->result();
    const auto profile = nlohmann::json::parse(r.body, nullptr, false);
    // The answer must be an object with a displayName that is a string or null, so a foreign page
    // sent with status 200 does not pass. The contains() test must come first: reading a missing
    // key from a const object is undefined.
    const bool isProfile = profile.is_object() && profile.contains("displayName") &&
                           (profile["displayName"].is_string() || profile["displayName"].is_null());
    if (r.status == 401) {
      file.discard(mServer->key());
      credential.reset();
      // With the credential cleared both here and on the server, control falls through to the
      // registration below.
      mServer->setCredential(std::nullopt);
    } else if (!r.ok() || !isProfile) {
      engine::logError("Device account sign-in encountered an error: " +
                       (r.ok() ? std::string("the answer is not a profile") : describeFailure(r)));
      report(false, {});
      co_return;
    }
  }
  // Reached with no stored account or with one the server has just refused.
  if (!credential) {
    auto task = mServer->post("/auth/device", nlohmann::json{{"deviceName", deviceName}}.dump(), kRequestSeconds);
    co_await WaitForTaskCompletion<FireBaseHelper>(this, task);
    const engine::net::HttpResponse r = task->isCanceled() ? engine::net::HttpResponse{} : task->result();
    auto body = nlohmann::json::parse(r.body, nullptr, false);
    // The order of the tests matters: value() throws on anything but an object. A missing field
    // becomes null, which hex() turns down, so only a 32-digit account with a 64-digit secret is
    // taken.
    if (!r.ok() || !body.is_object() || !hex(body.value("account", nlohmann::json()), 32) ||
        !hex(body.value("secret", nlohmann::json()), 64)) {
      engine::logError("Device account registration encountered an error: " +
                       (r.ok() ? std::string("the answer is not an account") : describeFailure(r)));
      report(false, {});
      co_return;
    }
    credential = DeviceCredential{body["account"].get<std::string>(), body["secret"].get<std::string>()};
    // Failing to keep the file does not fail the sign-in: the account works for this run.
    if (auto status = file.store(mServer->key(), *credential); !status) {
      engine::logError("the device account could not be kept (" + status.message() +
                       "); the next start registers another one");
    }
    mServer->setCredential(credential);
    engine::logInfo("Registered a device account on " + mServer->origin());
  }
  logAuthState();
  report(true, credential->account);
}

engine::Routine FireBaseHelper::updateUserProfile() {
  // The desktop's profile is the device account's; the phone builds' hosted profile update is
  // started without waiting, and nothing of it is read back.
  if (platformKind() != engine::RuntimePlatform::Android) co_return;
  std::string email, name;
  // The callback fills locals of this routine, which is safe because the routine waits for the
  // profile before it goes on.
  co_await SocialHelper::instance()->getUserProfile([&](std::string e, std::string n) {
    email = std::move(e);
    name = std::move(n);
  });
  // Tested after the wait, since onDestroy() may have released the service in the meantime.
  if (!mAuthService) co_return;
  mAuthService->updateEmail(email);
  mAuthService->updateDisplayName(name);
}

// Looks up the code stored for the session and creates one if there is none. A cancelled or failed
// read reports failure and creates nothing; otherwise a passing network error would give an
// existing player a second, empty identity.
engine::Routine FireBaseHelper::getUserCode(std::string sessionId, std::function<void(bool, std::string)> resultCallback) {
  auto report = [&](bool ok, std::string code) {
    if (resultCallback) resultCallback(ok, std::move(code));
  };
  if (!mDatabase) {
    engine::logError("GetValueAsync encountered an error: no cloud database is configured");
    report(false, {});
    co_return;
  }
  auto task = mDatabase->getValue(platformPrefix() + "Sessions/" + sessionId);
  co_await WaitForTaskCompletion<FireBaseHelper>(this, task);
  if (task->isCanceled()) {
    engine::logError("GetValueAsync was canceled.");
    report(false, {});
    co_return;
  }
  if (task->isFaulted()) {
    engine::logError("GetValueAsync encountered an error: " + task->error());
    report(false, {});
    co_return;
  }
  engine::logInfo("User getting asynchronously...");
  auto value = nlohmann::json::parse(task->result(), nullptr, false);
  // The node holds a JSON string, so an answer of "K7Q2" in quotes yields the code K7Q2, while
  // null, which is no string, goes on to the creation.
  if (value.is_string() && !blank(value.get<std::string>())) {
    report(true, value.get<std::string>());
    co_return;
  }
  engine::logInfo("User empty. create it.");
  bool ok = false;
  std::string code;
  // By the time this wait ends the callback has filled both locals, which are then reported to
  // this routine's own caller.
  co_await setUserCode(sessionId, [&](bool o, std::string c) {
    ok = o;
    code = std::move(c);
  });
  if (ok) {
    const auto kind = platformKind();
    if (kind == engine::RuntimePlatform::Android || kind == engine::RuntimePlatform::IPhonePlayer) {
      // Logged only here, after a new code was created, so a returning player is not counted as a
      // registration again.
      FacebookHelper::instance()->LogCompletedRegistrationEvent(kind == engine::RuntimePlatform::Android ? "Google" : "Apple");
    }
  }
  report(ok, code);
}

// Works in three steps: get a fresh code from the server, store it under the session, then enter
// the session under the user. The session entry is what getUserCode() looks up, so a later call
// finds the code without coming back here.
engine::Routine FireBaseHelper::setUserCode(std::string sessionId, std::function<void(bool, std::string)> resultCallback) {
  auto report = [&](bool ok, std::string code) {
    if (resultCallback) resultCallback(ok, std::move(code));
  };
  if (!mServer || !mDatabase) {
    engine::logError("SetValueAsync encountered an error: no game server is configured");
    report(false, {});
    co_return;
  }
  auto request = mServer->authorized("GET", "/generateUniqueCode", {}, kRequestSeconds);
  co_await WaitForTaskCompletion<FireBaseHelper>(this, request);
  const engine::net::HttpResponse r = request->isCanceled() ? engine::net::HttpResponse{} : request->result();
  // An empty answer is no user code: it would name the tree's root nodes.
  if (!r.ok() || blank(r.body)) {
    engine::logError("generateUniqueCode failed: " + (r.ok() ? std::string("empty answer") : describeFailure(r)));
    report(false, {});
    co_return;
  }
  const std::string code = r.body;
  const std::string sessionPath = platformPrefix() + "Sessions/" + sessionId;
  // The database takes raw JSON, so the code has to be turned into a quoted string first.
  auto set = mDatabase->setRawJsonValue(sessionPath, nlohmann::json(code).dump());
  co_await WaitForTaskCompletion<FireBaseHelper>(this, set);
  if (set->isCanceled() || set->isFaulted()) {
    engine::logError("SetValueAsync encountered an error: " + (set->isCanceled() ? std::string("canceled") : set->error()));
    report(false, {});
    co_return;
  }
  // Writes only this platform's key: on Android, user K7Q2 gets an "Android" entry that holds the
  // session id.
  auto users = mDatabase->updateChildren(platformPrefix() + "Users/" + code, {{platformKey(), nlohmann::json(sessionId).dump()}});
  co_await WaitForTaskCompletion<FireBaseHelper>(this, users);
  if (users->isCanceled() || users->isFaulted()) {
    engine::logError("SetValueAsync encountered an error: " + (users->isCanceled() ? std::string("canceled") : users->error()));
    // Takes back the first write. If the session entry stayed, the next lookup would accept a code
    // whose user entry was never written; with it removed, the next lookup creates a new code.
    mDatabase->removeValue(sessionPath);
    co_await engine::nextFrame();
    report(false, {});
    co_return;
  }
  engine::logInfo("Generate New User: " + code);
  report(true, code);
}

// The callback tells three outcomes apart. False means the cloud could not be read; true with a
// record means it was read or is still empty; true without a record means something is there that
// is no player record, and its text comes along.
engine::Routine FireBaseHelper::getPlayData(std::string userCode,
                                            std::function<void(bool, std::optional<UserData>, std::string)> resultCallback) {
  auto report = [&](bool ok, std::optional<UserData> record, std::string text) {
    if (resultCallback) resultCallback(ok, std::move(record), std::move(text));
  };
  // A blank code would make the path name the whole PlayData node instead of one player's record.
  if (blank(userCode)) {
    report(false, std::nullopt, {});
    co_return;
  }
  if (!mDatabase) {
    engine::logError("GetValueAsync encountered an error: no cloud database is configured");
    report(false, std::nullopt, {});
    co_return;
  }
  auto task = mDatabase->getValue(platformPrefix() + "PlayData/" + userCode);
  co_await WaitForTaskCompletion<FireBaseHelper>(this, task);
  if (task->isCanceled() || task->isFaulted()) {
    engine::logError(task->isCanceled() ? std::string("GetValueAsync was canceled.")
                                        : "GetValueAsync encountered an error: " + task->error());
    report(false, std::nullopt, {});
    co_return;
  }
  engine::logInfo("Play data getting asynchronously...");
  auto value = nlohmann::json::parse(task->result(), nullptr, false);
  // Null and an empty object both mean a player without a save yet, who gets a default record.
  // This is a success, unlike a failed read, which must not be mistaken for an empty cloud.
  if (value.is_null() || (value.is_object() && value.empty())) {
    engine::logInfo("Play data empty. create it.");
    report(true, UserData{}, "{}");
    co_return;
  }
  // This is the parsed value written out again, so its spacing and key order may differ from what
  // the server sent.
  const std::string text = value.dump();
  auto record = UserData::fromJson(text);
  if (!record) {
    // Something that is no record (a cut or damaged answer, or a damaged node): the caller
    // decides whether it is the node itself (keepUnreadableCloudCopy) or a read to try again.
    engine::logInfo("the cloud copy of the player record cannot be read as a record (" + record.message() + ")");
    report(true, std::nullopt, text);
    co_return;
  }
  engine::logInfo("Play data got asynchronously.");
  report(true, std::move(record).value(), text);
}

// Never reports failure to its caller: without a data folder, or when the write fails, the log
// line gives the reason in place of the path.
void FireBaseHelper::keepUnreadableCloudCopy(const std::string& text) {
  // A node that is no record must neither lock the player out nor beat the device copy: its
  // text is kept for support, the cloud copy counts as absent, and the next save replaces it.
  const std::string stamp = RecordDate::fromUnixMilliseconds(GlobalTimeServerManager::instance()->GetRealTime()).format();
  std::string kept = "(not kept: no data folder)";
  if (!mDataFolder.empty()) {
    std::string name = "cloud-record-unreadable-" + stamp + ".json";
    // A slash would be taken for a folder and a colon is not allowed in Windows file names, so a
    // time such as 12:30 becomes 12-30.
    std::replace_if(name.begin(), name.end(), [](char c) { return c == ':' || c == ' ' || c == '/'; }, '-');
    if (auto s = engine::DurableFile::replace(mDataFolder / name, text + "\n"); s) {
      kept = (mDataFolder / name).string();
    } else {
      kept = "(not kept: " + s.message() + ")";
    }
  }
  engine::logError("the cloud copy of the player record cannot be read; kept in " + kept);
}

// At most two writes exist at once, one in flight and one pending. If A, B and C are saved in
// quick succession, A is sent, B waits, and C replaces B's record in the pending write. B and C
// then share that write, and both are told its result.
engine::Routine FireBaseHelper::setPlayData(std::string userCode, UserData playData, std::function<void(bool)> saveCallback) {
  auto report = [&](bool ok) {
    if (saveCallback) saveCallback(ok);
  };
  if (blank(userCode)) {
    report(false);
    co_return;
  }
  if (!mDatabase) {
    engine::logError("SetRawJsonValueAsync encountered an error: no cloud database is configured");
    report(false);
    co_return;
  }
  // The write tells this save as soon as its answer is seen; a save whose routine was stopped
  // meanwhile (its owner went) hears nothing.
  auto alive = std::make_shared<bool>(true);
  // Moves the callback away, so report() must not be used from here on. The weak pointer expires
  // when this routine's frame is destroyed, which is how a stopped save goes silent.
  auto waiter = [weak = std::weak_ptr<bool>(alive), callback = std::move(saveCallback)](bool ok) {
    if (weak.lock() && callback) callback(ok);
  };
  // One write in flight, so an older record never lands after a newer one.
  std::shared_ptr<CloudWrite> mine;
  // Remembered before the queue changes, because it decides further down whether this save has to
  // start the writing routine.
  const bool first = !mInFlight;
  if (first) {
    mine = mInFlight = std::make_shared<CloudWrite>(CloudWrite{userCode, std::move(playData), std::nullopt, {}});
  } else if (mPending) {
    mPending->userCode = std::move(userCode);
    mPending->record = std::move(playData);
    // Joins the write that is already waiting; the newer record contains what the player has now,
    // so the older one need not be sent.
    mine = mPending;
  } else {
    mine = mPending = std::make_shared<CloudWrite>(CloudWrite{std::move(userCode), std::move(playData), std::nullopt, {}});
  }
  // Before the writes start: a write that ends at once still tells this save.
  mine->waiters.push_back(std::move(waiter));
  // Only the save that found nothing in flight starts the routine; one already running picks up
  // the pending write itself. The loop that follows keeps this routine's frame, and with it the
  // callback, alive until the result is in.
  if (first) startRoutine("CloudWrites", runWrites());
  while (!mine->result) co_await engine::nextFrame();
}

// Sends the write in flight, then the pending one, until none is left. A failed or cancelled write
// is not repeated, but the pending one still gets its turn.
engine::Routine FireBaseHelper::runWrites() {
  while (mInFlight) {
    // A pointer of its own keeps the write alive for its result and waiters after the member has
    // moved on to the next one.
    auto write = mInFlight;
    auto task = mDatabase->setRawJsonValue(platformPrefix() + "PlayData/" + write->userCode, write->record.toJson());
    co_await WaitForTaskCompletion<FireBaseHelper>(this, task);
    if (task->isCanceled()) {
      engine::logError("SetRawJsonValueAsync was canceled.");
      write->result = false;
    } else if (task->isFaulted()) {
      engine::logError("SetRawJsonValueAsync encountered an error: " + task->error());
      write->result = false;
    } else {
      engine::logInfo("Play data set asynchronously.");
      write->result = true;
    }
    // The queue moves on before any waiter is called, so a save made from inside a waiter sees the
    // new state and not the finished write.
    mInFlight = std::exchange(mPending, nullptr);
    const bool more = mInFlight != nullptr;
    // A waiter may save again: with nothing in flight that save starts writes of its own.
    for (auto& waiter : std::exchange(write->waiters, {})) waiter(*write->result);
    // Uses the value noted before the waiters ran. If one of them saved again with nothing in
    // flight, that save has set a new write and started its own routine; testing the member here
    // would make this loop send the same write as well.
    if (!more) co_return;
  }
}

// Does nothing unless an operation is running with a token source. The source is dropped after
// use, so a second call for the same operation stops at the first line.
void FireBaseHelper::cancelOperation() {
  if (!mInProcess || !mCancellationTokenSource) return;
  engine::logInfo("*** Cancelling operation *** ... " + (mPreviousTask ? mPreviousTask->describe() : std::string("none")));
  mCancellationTokenSource->cancel();
  mCancellationTokenSource.reset();
}

void FireBaseHelper::onDestroy() {
  GenericSingleton::onDestroy();
  mAuthService.reset();
}

}  // namespace game
