/*
 * Turns the server's "date" answer into a running game clock. synchronize() asks the server, reads
 * the reply with parseDate() and on success stores it as baseDateTime, zeroes elapsedSeconds and
 * launches countElapsed(), which adds each frame's device time; GetRealTime() returns the sum.
 * start() and the return from the background both launch it, provided a server is set. A
 * generation number retires the previous counter, so no frame is counted twice.
 */
#include "game/services/GlobalTimeServerManager.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/base/RecordDate.h"
#include "game/services/FireBaseHelper.h"

namespace game {
namespace {

// Reads exactly n decimal digits into out and refuses a text that ends too early, so parseDate()
// need not check the length before each call. After a refusal out may hold part of the number.
bool digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(int y, unsigned m, unsigned d) {
  // Counting the year from March puts the leap day last, so the month formula needs no leap case.
  // For 1970-01-01 that gives year 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
  // 135080 - 719468 is 0.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

std::optional<std::int64_t> GlobalTimeServerManager::parseDate(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  int y, mo, d, h, mi, s = 0;
  if (!digits(text, 0, 4, y) || text.size() < 16 || text[4] != '-' || !digits(text, 5, 2, mo) || text[7] != '-' ||
      !digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || !digits(text, 11, 2, h) ||
      text[13] != ':' || !digits(text, 14, 2, mi)) {
    return std::nullopt;
  }
  size_t at = 16;
  int millis = 0;
  if (at < text.size() && text[at] == ':') {
    if (!digits(text, at + 1, 2, s)) return std::nullopt;
    at += 3;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      ++at;
      // Digits past the third add nothing because scale has reached 0: ".1239" gives 100 + 20 + 3
      // = 123 milliseconds, and ".5" gives 500.
      int scale = 100, n = 0;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        millis += (text[at] - '0') * scale;
        scale /= 10;
        ++at;
        ++n;
      }
      if (n == 0) return std::nullopt;
    }
  }
  static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes the table. February passes with 29 here and is settled
  // by the leap-year test below; second 60 is let through for leap seconds and rolls into the next
  // minute.
  if (mo < 1 || mo > 12 || d < 1 || d > kMonthDays[mo - 1] || h > 23 || mi > 59 || s > 60) return std::nullopt;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return std::nullopt;
  const std::int64_t wall = (daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s) * 1000 + millis;
  if (at == text.size()) {
    // No zone: the device's local time, as the date function's texts are read on the phone.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(t) * 1000 + millis;
  }
  const std::string_view zone = text.substr(at);
  if (zone == "Z" || zone == "z") return wall;
  if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
  int zh = 0, zm = 0;
  if (!digits(zone, 1, 2, zh)) return std::nullopt;
  if (zone.size() == 6 && zone[3] == ':') {
    if (!digits(zone, 4, 2, zm)) return std::nullopt;
  } else if (zone.size() == 5) {
    if (!digits(zone, 3, 2, zm)) return std::nullopt;
  } else if (zone.size() != 3) {
    return std::nullopt;
  }
  if (zh > 23 || zm > 59) return std::nullopt;
  // A zone ahead of UTC shows a later wall time, so its offset is taken off: "+05:30" is 330
  // minutes, and 12:00 there becomes 06:30 UTC.
  const std::int64_t offset = (zh * 60 + zm) * 60000LL;
  return zone[0] == '+' ? wall - offset : wall + offset;
}

std::int64_t GlobalTimeServerManager::GetRealTime() const {
  // mOffset shifts only the device clock; after the first synchronisation neither it nor
  // mDeviceClock has any effect.
  if (!mSynced) {
    if (mDeviceClock) return mDeviceClock() + mOffset;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + mOffset;
  }
  return baseDateTime + static_cast<std::int64_t>(std::llround(elapsedSeconds * 1000.0));
}

void GlobalTimeServerManager::start() {
  // Only with a server to ask: a board opened on its own keeps the device clock.
  if (FireBaseHelper::instance()->server()) startRoutine(synchronize());
}

void GlobalTimeServerManager::onApplicationPause(bool paused) {
  if (paused) return;
  // A board opened without the start-up (tests, tools) has no server and keeps its clock.
  if (!FireBaseHelper::instance()->server()) return;
  engine::logInfo("Refresh date from server...");
  startRoutine(synchronize());
}

// Tries up to kMaxAttempts requests, one straight after another. When all fail, mSynced, the base
// and the running counter are left untouched, so a clock set earlier keeps going while isActive()
// stays false.
engine::Routine GlobalTimeServerManager::synchronize() {
  mIsActive = false;
  for (int attempt = 1;; ++attempt) {
    if (attempt > kMaxAttempts) {
      if (IsDone) IsDone(false);
      co_return;
    }
    GameServer* server = FireBaseHelper::instance()->server();
    if (!server) {
      engine::logError("the time server cannot be asked: no game server is configured");
      continue;
    }
    auto request = server->function("date", {}, kRequestSeconds);
    while (!request->isCompleted()) co_await engine::nextFrame();
    const engine::net::HttpResponse r = request->isCanceled() ? engine::net::HttpResponse{} : request->result();
    if (!r.ok()) {
      engine::logError("date request failed: " + (r.transportFailed() ? r.error : "HTTP status " + std::to_string(r.status)));
      continue;
    }
    auto when = parseDate(r.body);
    if (!when) {
      engine::logError("the date answer cannot be read as a date: \"" + r.body.substr(0, 64) + "\"");
      continue;
    }
    // No wait separates these assignments, so GetRealTime() cannot pair the new base with the old
    // elapsed time.
    elapsedSeconds = 0;
    baseDateTime = *when;
    mSynced = true;
    engine::logInfo("Get UTC Date : " + RecordDate::fromUnixMilliseconds(GetRealTime()).format());
    // Must change before countElapsed() starts, since the new counter copies the value and the old
    // one stops on seeing a different one.
    ++mCounterGeneration;
    startRoutine(countElapsed());
    mIsActive = true;
    if (IsDone) IsDone(true);
    co_return;
  }
}

engine::Routine GlobalTimeServerManager::countElapsed() {
  const int generation = mCounterGeneration;
  for (;;) {
    co_await engine::nextFrame();
    if (generation != mCounterGeneration) co_return;  // a newer synchronisation runs its own
    elapsedSeconds += engine::Engine::current().time().deltaTime();
  }
}

}  // namespace game
