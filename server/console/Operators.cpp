/*
 * Creates and removes console operators and carries them from token to session on top of the
 * store. A token made by create is exchanged through authenticate for the operator's name,
 * startSession opens a session for that name, and session resolves the cookie value until
 * endSession, remove or the expiry time ends it. Tokens and session ids are stored as hashes, so a
 * lookup hashes the presented value first. State lives in the database; the object itself holds
 * just the store and the clock.
 */
#include "server/console/Operators.h"

#include "server/core/Crypto.h"

namespace dtserver {
namespace {

Status unauthorized(std::string m) { return Status::error(Code::Unauthorized, std::move(m)); }

// The exact length and lower-case digits match what randomHex produces, so a malformed value is
// refused without hashing it or asking the database.
bool isHex(const std::string& s, size_t length) {
  return s.size() == length && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

bool Operators::isName(const std::string& name) {
  return !name.empty() && name.size() <= 64 &&
         name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") == std::string::npos;
}

Result<std::string> Operators::create(const std::string& name) {
  if (!isName(name)) return badRequest("an operator's name is 1 to 64 letters, digits, '.', '_' or '-'");
  // 32 bytes give 64 hex digits, the length authenticate insists on. The token is drawn outside
  // the transaction, so a repeated transaction stores the same hash.
  const std::string token = randomHex(32);
  Status st = mStore.write([&](Tx& tx) -> Status {
    auto r = tx.query(
        "INSERT INTO operators (name, token_hash, created_ms) VALUES ($1, $2, $3) ON CONFLICT (name) DO NOTHING "
        "RETURNING name",
        {P(name), P(sha256Hex(token)), P(mNow())});
    if (!r) return r.status();
    // No returned row means the insert met an existing name; that operator's token stays as it
    // was.
    if (r->empty()) return badRequest("an operator named " + name + " exists already");
    return Status::ok();
  });
  if (!st) return st;
  return token;
}

Status Operators::remove(const std::string& name) {
  return mStore.write([&](Tx& tx) -> Status {
    auto r = tx.query("DELETE FROM operators WHERE name = $1 RETURNING name", {P(name)});
    if (!r) return r.status();
    if (r->empty()) return Status::error(Code::NotFound, "no operator named " + name);
    // Without this, creating an operator of the same name later would revive the old sessions,
    // because session joins on the name.
    auto s = tx.query("DELETE FROM operator_sessions WHERE operator = $1", {P(name)});
    return s ? Status::ok() : s.status();
  });
}

Result<std::vector<std::string>> Operators::names() {
  std::vector<std::string> out;
  Status st = mStore.read([&](Tx& tx) -> Status {
    auto r = tx.query("SELECT name FROM operators ORDER BY name");
    if (!r) return r.status();
    for (const Row& row : *r) out.push_back(row[0].value_or(""));
    return Status::ok();
  });
  if (!st) return st;
  return out;
}

Result<std::string> Operators::authenticate(const std::string& token) {
  if (!isHex(token, 64)) return unauthorized("not an operator token");
  std::string name;
  Status st = mStore.read([&](Tx& tx) -> Status {
    auto r = tx.query("SELECT name, token_hash FROM operators WHERE token_hash = $1", {P(sha256Hex(token))});
    if (!r) return r.status();
    // The empty check must come first, since the comparison reads row 0.
    if (r->empty() || !constantTimeEquals((*r)[0][1].value_or(""), sha256Hex(token)))
      return unauthorized("not an operator token");
    name = (*r)[0][0].value_or("");
    return Status::ok();
  });
  if (!st) return st;
  return name;
}

// Doesn't check that the name exists, so pass one that authenticate returned.
Result<OperatorSession> Operators::startSession(const std::string& name) {
  OperatorSession s{randomHex(32), randomHex(32), name};
  const int64_t now = mNow();
  Status st = mStore.write([&](Tx& tx) -> Status {
    // Ended and expired sessions go when a new one starts, so the table stays small.
    if (auto d = tx.query("DELETE FROM operator_sessions WHERE expires_ms <= $1", {P(now)}); !d) return d.status();
    // The id is stored hashed, but the CSRF token as it is, because session has to hand it back.
    // The expiry is fixed at 43,200,000 ms after sign-in; use doesn't extend it.
    auto r = tx.query("INSERT INTO operator_sessions (id_hash, operator, csrf, expires_ms) VALUES ($1, $2, $3, $4)",
                      {P(sha256Hex(s.id)), P(name), P(s.csrf), P(now + kSessionMs)});
    return r ? Status::ok() : r.status();
  });
  if (!st) return st;
  return s;
}

// A session is over at the very millisecond of expires_ms, the same boundary the clean-up in
// startSession uses.
Result<OperatorSession> Operators::session(const std::string& id) {
  if (!isHex(id, 64)) return unauthorized("not signed in");
  OperatorSession s;
  Status st = mStore.read([&](Tx& tx) -> Status {
    // The operator must still exist: removing one ends their sessions at once.
    auto r = tx.query(
        "SELECT s.operator, s.csrf FROM operator_sessions s JOIN operators o ON o.name = s.operator "
        "WHERE s.id_hash = $1 AND s.expires_ms > $2",
        {P(sha256Hex(id)), P(mNow())});
    if (!r) return r.status();
    if (r->empty()) return unauthorized("not signed in");
    // The fields are id, csrf, name, while the query selects the operator first, hence column 1
    // before column 0.
    s = {id, (*r)[0][1].value_or(""), (*r)[0][0].value_or("")};
    return Status::ok();
  });
  if (!st) return st;
  return s;
}

// An unknown or already ended id is no error, so signing out twice succeeds.
Status Operators::endSession(const std::string& id) {
  return mStore.write([&](Tx& tx) -> Status {
    auto r = tx.query("DELETE FROM operator_sessions WHERE id_hash = $1", {P(sha256Hex(id))});
    return r ? Status::ok() : r.status();
  });
}

}  // namespace dtserver
