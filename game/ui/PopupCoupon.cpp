// Coupon redemption: "issueCoupon" reserves the code for the player, "confirmCoupon" spends it and
// hands out the rewards, which go into the live record and are saved at once.
#include <climits>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/progression/BoardLink.h"
#include "game/services/FireBaseHelper.h"
#include "game/services/StartupFindings.h"
#include "game/base/LocalizationManager.h"
#include "game/ui/Popup.h"

namespace game {
namespace {

// Without a manager the key itself is shown, so a notice still has some text.
std::string L(const char* key) {
  return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : std::string(key);
}

std::string newRedemptionId() {
  std::random_device random;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  // The mask keeps the low four bits, 0 to 15, as an index into the digits: 42 gives 10, which is
  // "a". Thirty-two rounds give the length redemptionIdFor checks for.
  for (int i = 0; i < 32; ++i) id += kHex[random() & 15];
  return id;
}

// Null when no engine is running or it has no preferences; redemption then still works, but its id
// is not kept for a retry.
engine::Preferences* prefs() {
  engine::Engine* engine = engine::Engine::currentOrNull();
  return engine && engine->hasPreferences() ? &engine->preferences() : nullptr;
}

// The redemptions still waiting for their answer, one per code and player, oldest first. A
// record of the single-redemption form is read as a list of one.
nlohmann::json pendingRedemptions(engine::Preferences& p) {
  auto kept = nlohmann::json::parse(p.getString(Popup::kCouponRedemptionKey), nullptr, false);
  if (kept.is_object()) kept = nlohmann::json::array({kept});
  if (!kept.is_array()) return nlohmann::json::array();
  nlohmann::json valid = nlohmann::json::array();
  for (const auto& r : kept) {
    if (r.is_object() && r.value("couponCode", "") != "" && r.contains("userCode") && r.value("id", "").size() == 32) valid.push_back(r);
  }
  return valid;
}

bool samePending(const nlohmann::json& r, const std::string& couponCode, const std::string& userCode) {
  return r.value("couponCode", "") == couponCode && r.value("userCode", "") == userCode;
}

void keepPending(engine::Preferences& p, const nlohmann::json& list) {
  if (list.empty()) {
    p.deleteKey(Popup::kCouponRedemptionKey);
  } else {
    p.setString(Popup::kCouponRedemptionKey, list.dump());
  }
  p.save();
}

// The id of this player's redemption of this code: the one kept from an attempt that never heard
// its answer, or a new one, kept until an answer arrives. Codes typed meanwhile keep their own.
std::string redemptionIdFor(const std::string& couponCode, const std::string& userCode) {
  engine::Preferences* p = prefs();
  if (!p) return newRedemptionId();
  nlohmann::json list = pendingRedemptions(*p);
  for (const auto& r : list) {
    if (samePending(r, couponCode, userCode)) return r["id"].get<std::string>();
  }
  const std::string id = newRedemptionId();
  list.push_back({{"couponCode", couponCode}, {"userCode", userCode}, {"id", id}});
  // Typed codes that never got an answer are few; a flood of typos must not grow the file.
  while (list.size() > Popup::kMaxPendingRedemptions) list.erase(list.begin());
  keepPending(*p, list);
  return id;
}

// The code's redemption got its answer: its id is spent.
void forgetRedemption(const std::string& couponCode, const std::string& userCode) {
  engine::Preferences* p = prefs();
  if (!p || !p->hasKey(Popup::kCouponRedemptionKey)) return;
  nlohmann::json list = pendingRedemptions(*p);
  nlohmann::json rest = nlohmann::json::array();
  for (const auto& r : list) {
    if (!samePending(r, couponCode, userCode)) rest.push_back(r);
  }
  keepPending(*p, rest);
}

// One request of the redemption: its "code", or nothing on a failed request, a time-out or an
// answer that is not a JSON object with a text "code".
struct CouponReply {
  std::optional<std::string> code;
  nlohmann::json body;
};

// The strings are taken by value because the routine goes on across frames. The result travels
// through the shared reply: each early return leaves its code empty, which the callers treat as a
// failed request.
engine::Routine requestAndWait(const char* function, const char* logLine, std::string couponCode, std::string userCode,
                               float timeoutSeconds, std::shared_ptr<CouponReply> reply) {
  GameServer* server = FireBaseHelper::instance()->server();
  if (!server) {
    engine::logError(std::string(function) + " failed: no game server is configured");
    co_return;
  }
  const std::string id = redemptionIdFor(couponCode, userCode);
  auto request = server->function(function, {{"couponCode", couponCode}, {"userCode", userCode}, {"redemptionId", id}},
                                  timeoutSeconds);
  engine::logInfo(logLine);
  float elapsed = 0;
  for (;;) {
    co_await engine::nextFrame();
    // Time is counted in frame steps, so the limit is met at the first frame that reaches it: with
    // 0.5 s frames and a limit of 10, that is the 20th.
    elapsed += engine::Engine::current().time().deltaTime();
    if (request->isCompleted() || elapsed >= timeoutSeconds) break;
  }
  if (elapsed >= timeoutSeconds) {
    // The time-out wins even over an answer of the same frame; a later answer is dropped.
    server->transport().cancel(request);
    engine::logError(std::string(function) + " failed: no answer within " + std::to_string(static_cast<int>(timeoutSeconds)) + " s");
    co_return;
  }
  const engine::net::HttpResponse r = request->isCanceled() ? engine::net::HttpResponse{} : request->result();
  if (!r.ok()) {
    engine::logError(std::string(function) + " failed: " + (r.transportFailed() ? r.error : "HTTP status " + std::to_string(r.status)));
    co_return;
  }
  reply->body = nlohmann::json::parse(r.body, nullptr, false);
  if (!reply->body.is_object() || !reply->body.contains("code") || !reply->body["code"].is_string()) {
    engine::logError(std::string(function) + " answered something that is not a coupon answer");
    co_return;
  }
  reply->code = reply->body["code"].get<std::string>();
}

// Adds a reward, stopping at the largest count a record holds.
void addReward(int& field, const nlohmann::json& rewards, const char* key) {
  if (!rewards.contains(key)) return;
  const nlohmann::json& v = rewards[key];
  if (!v.is_number_integer()) {
    engine::logError(std::string("coupon reward ") + key + " is not an integer; nothing added");
    return;
  }
  // The sum is made in 64 bits and an unsigned value is capped before the cast, so a huge one
  // cannot turn negative. With 5 held, a reward of 3000000000 is capped to 2147483647, and the sum
  // 2147483652 is clamped to 2147483647. With 2 held, a reward of -5 gives 0.
  const long long sum = static_cast<long long>(field) + (v.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(v.get<unsigned long long>(), INT_MAX)) : v.get<long long>());
  field = static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
}

}  // namespace

void Popup::issueCoupon(int handle, const std::string& couponCode) {
  const int waitingHandle = ShowWaitingPopup();
  startRoutine(processCouponIssue(couponCode, startup->userCode, 10, handle, waitingHandle));
}

namespace {
void showCouponResult(Popup& popup, const char* key, int waitingHandle) {
  engine::logInfo(std::string("coupon notice: Popup_Coupon / ") + key);
  // The notice opens before the waiting popup closes. The waiting popup is then no longer on top
  // and goes without a visible change; the other way round, the coupon panel would come up for a
  // moment in between.
  popup.ShowNotice(L("Popup_Coupon"), L(key), [](int, const std::vector<std::any>&) {
    if (Popup::instance) Popup::instance->HideNotice();
  }, nullptr);
  popup.HidePopup(waitingHandle);
}
}  // namespace

engine::Routine Popup::processCouponIssue(std::string couponCode, std::string userCode, float timeoutSeconds,
                                          int couponHandle, int waitingHandle) {
  auto reply = std::make_shared<CouponReply>();
  co_await requestAndWait("issueCoupon", "Coupon Issue...", couponCode, userCode, timeoutSeconds, reply);
  const char* key = "Coupon_RequestFail";
  if (reply->code) {
    const std::string& code = *reply->code;
    if (code == "COUPON_VALID") {
      co_await processCouponConfirm(couponCode, userCode, timeoutSeconds, couponHandle, waitingHandle);
      co_return;
    }
    if (code == "COUPON_WRONG_CODE") key = "Coupon_Invalid";
    else if (code == "COUPON_OVERDUE_CODE") key = "Coupon_Expired";
    else if (code == "COUPON_ALL_ISSUED") key = "Coupon_AllUsed";
    else if (code == "COUPON_ALREADY_ISSUED") key = "Coupon_Used";
    else engine::logError("issueCoupon answered an unknown code: " + code);
    forgetRedemption(couponCode, userCode);
  }
  showCouponResult(*this, key, waitingHandle);
}

engine::Routine Popup::processCouponConfirm(std::string couponCode, std::string userCode, float timeoutSeconds,
                                            int couponHandle, int waitingHandle) {
  auto reply = std::make_shared<CouponReply>();
  co_await requestAndWait("confirmCoupon", "Coupon Confirm...", couponCode, userCode, timeoutSeconds, reply);
  const char* key = "Coupon_RequestFail";
  if (reply->code) {
    forgetRedemption(couponCode, userCode);
    const std::string& code = *reply->code;
    if (code == "COUPON_CONFIRMED") {
      BoardLink* board = BoardLink::current();
      if (board) {
        const nlohmann::json& rewards = reply->body.contains("rewards") ? reply->body["rewards"] : nlohmann::json();
        if (rewards.is_object()) {
          addReward(board->record().celebrity, rewards, "Celeb");
          addReward(board->record().changeBlockItemCount, rewards, "Change");
          addReward(board->record().deleteGroupItemCount, rewards, "Refresh");
          addReward(board->record().deleteBlockItemCount, rewards, "Ban");
          board->UpdateItemCountText();
          board->UpdateCoins();
        }
        board->SaveData(true, nullptr);
      }
      showCouponResult(*this, "Coupon_Success", waitingHandle);
      HidePopup(couponHandle);
      co_return;
    }
    if (code == "COUPON_WRONG_CODE") key = "Coupon_Invalid";
    else if (code == "COUPON_NOT_ISSUED") key = "Coupon_RequestFail";
    else if (code == "COUPON_ALREADY_CONFIRMED") key = "Coupon_Used";
    else engine::logError("confirmCoupon answered an unknown code: " + code);
  }
  showCouponResult(*this, key, waitingHandle);
}

}  // namespace game
