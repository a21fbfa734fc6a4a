/*
 * Serves reads and edits of the tree on top of a table with one row per second-level node. A
 * request is first classified by its path, then ownership is checked, and only then is the JSON
 * document read or changed. Writes below a node go through edit, which reads, changes and stores
 * the document in one transaction; a whole node given to set or setThen goes through
 * prepareReplacement and a single upsert instead. Both ways charge the quotas in the transaction
 * that writes the node, so an error takes back the charge and the write together.
 */
#include "server/tree/TreeService.h"

#include "server/tree/JsonTree.h"

namespace dtserver {
namespace {

using nlohmann::json;

// Big enough for many player records under one node, small enough that one player cannot fill
// the disk through repeated updates.
constexpr size_t kMaxNodeBytes = 256 * 1024;

// Every public operation passes through here first. The check for two keys is what lets nodeKey,
// relative and the code check use path[0] and path[1] without looking at the size again.
Result<TreeService::NodeKind> classify(const TreePath& path) {
  if (path.size() < 2) return forbidden("only a player's own nodes may be read or written");
  const std::string& root = path[0];
  using NodeKind = TreeService::NodeKind;
  if (root == "Sessions" || root == "Dummy-Sessions") return NodeKind::Session;
  if (root == "Users" || root == "Dummy-Users" || root == "PlayData" || root == "Dummy-PlayData")
    return NodeKind::CodeOwned;
  return forbidden("this part of the tree is not open to players");
}

// The row that holds a path: "Users/c/a/b" is stored in the row "Users/c", and relative gives the
// rest, a and b, to find inside its document.
std::string nodeKey(const TreePath& path) { return path[0] + "/" + path[1]; }

// The path below the node; only for a path that `classify` accepted (two keys or more).
TreePath relative(const TreePath& path) { return TreePath(path.begin() + 2, path.end()); }

// A user code's nodes belong to the account that generated the code.
Status checkCodeOwner(Tx& tx, const std::string& account, const std::string& code) {
  auto rows = tx.query("SELECT account_id FROM user_codes WHERE code = $1", {P(code)});
  if (!rows) return rows.status();
  // An unknown code and a code without an account get the same answer as a code of somebody else.
  if (rows->empty() || !(*rows)[0][0] || *(*rows)[0][0] != account)
    return forbidden("this user code belongs to another player");
  return Status::ok();
}

// SQL NULL stands for a node without a value and reads as JSON null. Parsing runs without
// exceptions, so damaged text comes back as a discarded value and becomes an error status.
Result<json> parseStored(const Cell& cell) {
  if (!cell) return json(nullptr);
  json v = json::parse(*cell, nullptr, false);
  if (v.is_discarded()) return internalError("a stored node is not valid JSON");
  return v;
}

}  // namespace

Result<json> TreeService::get(const std::string& account, const TreePath& path) {
  auto kind = classify(path);
  if (!kind) return kind.status();
  json out;
  Status st = mStore.read([&](Tx& tx) -> Status {
    // The store may run this function a second time after a conflict, so nothing of an earlier
    // attempt may stay in the result.
    out = nullptr;
    if (*kind == NodeKind::CodeOwned)
      if (auto own = checkCodeOwner(tx, account, path[1]); !own) return own;
    auto rows = tx.query("SELECT owner, value FROM nodes WHERE path = $1", {P(nodeKey(path))});
    if (!rows) return rows.status();
    if (rows->empty()) {
      out = nullptr;
      return Status::ok();
    }
    const Row& row = (*rows)[0];
    // A code's owner has passed one check already, but a session has no code, so the row's owner
    // is the only thing that guards it.
    if (!row[0] || *row[0] != account) return forbidden("this node belongs to another player");
    auto doc = parseStored(row[1]);
    if (!doc) return doc.status();
    out = childAt(*doc, relative(path));
    return Status::ok();
  });
  if (!st) return st;
  return out;
}

// Runs `change` on the node's document inside one write transaction. An error at any step,
// `change` included, rolls back the placeholder row too, so a failed first edit leaves no claim
// behind. As the store may repeat the transaction, `change` has to give the same result when it is
// called again on a newly read document.
Status TreeService::edit(const std::string& account, const TreePath& path,
                         const std::function<Status(json&)>& change) {
  auto kind = classify(path);
  if (!kind) return kind.status();
  const std::string key = nodeKey(path);
  return mStore.write([&](Tx& tx) -> Status {
    if (*kind == NodeKind::CodeOwned)
      if (auto own = checkCodeOwner(tx, account, path[1]); !own) return own;
    // The placeholder row is the claim of a fresh node; it also gives PostgreSQL a row to lock, so
    // two concurrent edits of one node take turns instead of losing one.
    auto claim = tx.query(
        "INSERT INTO nodes (path, owner, value) VALUES ($1, $2, NULL) ON CONFLICT (path) DO NOTHING RETURNING path",
        {P(key), P(account)});
    if (!claim) return claim.status();
    // RETURNING gives a row only when the insert took place, so an empty answer means the node
    // existed before.
    const bool fresh = !claim->empty();
    auto rows = tx.query("SELECT owner, value FROM nodes WHERE path = $1" + tx.forUpdate(), {P(key)});
    if (!rows) return rows.status();
    if (rows->empty()) return internalError("a claimed node vanished");
    const Row& row = (*rows)[0];
    if (!row[0] || *row[0] != account) return forbidden("this node belongs to another player");
    auto doc = parseStored(row[1]);
    if (!doc) return doc.status();
    if (auto st = change(*doc); !st) return st;
    // A document that became null is stored as SQL NULL. The row stays, and with it the owner's
    // claim on the path.
    Param stored = kNull;
    if (!doc->is_null()) {
      std::string text = dumpJson(*doc);
      if (text.size() > kMaxNodeBytes) return badRequest("the node would grow past 256 KiB");
      stored = P(std::move(text));
    }
    // The size charged is that of the JSON text in bytes, and 0 for a removed value.
    const auto after = static_cast<int64_t>(stored ? stored->size() : 0);
    if (auto q = mQuotas.charge(tx, account, key, fresh, after, *kind == NodeKind::Session); !q) return q;
    auto upd = tx.query("UPDATE nodes SET value = $2 WHERE path = $1", {P(key), stored});
    if (!upd) return upd.status();
    return Status::ok();
  });
}

Result<TreeService::Replacement> TreeService::prepareReplacement(const std::string& account, const TreePath& path,
                                                                json value, NodeKind kind) {
  // The common save (a whole player record) needs no read of the old node: everything but the
  // one upsert is done before the write transaction, which keeps the shared commit short.
  json node = nullptr;
  // An empty path replaces the whole of `node`, which leaves setChild to check the depth and drop
  // empty members: {"a":{"b":null}} becomes null and is stored as SQL NULL.
  if (auto st = setChild(node, {}, std::move(value)); !st) return st;
  std::string text = dumpJson(node);
  if (text.size() > kMaxNodeBytes) return badRequest("the node would grow past 256 KiB");
  const Param stored = node.is_null() ? kNull : P(text);
  if (kind == NodeKind::CodeOwned) {
    // A code's owner never changes, so checking it before the write is as good as inside it.
    Status own = mStore.read([&](Tx& tx) { return checkCodeOwner(tx, account, path[1]); });
    if (!own) return own;
  }
  // The transaction holds its own copies of the account, key and value, since writeThen may run it
  // after this function has returned. It only reads them, so a repeated attempt writes the same
  // row.
  TxFn write = [this, account, key = nodeKey(path), stored, kind](Tx& tx) -> Status {
    const auto after = static_cast<int64_t>(stored ? stored->size() : 0);
    // No earlier read tells whether the node is new, so nullopt goes where edit passes its `fresh`
    // flag.
    if (auto q = mQuotas.charge(tx, account, key, std::nullopt, after, kind == NodeKind::Session); !q) return q;
    // The update happens only for the node's owner; a first write claims the node.
    auto rows = tx.query(
        "INSERT INTO nodes (path, owner, value) VALUES ($1, $2, $3) ON CONFLICT (path) DO UPDATE SET "
        "value = excluded.value WHERE nodes.owner = excluded.owner RETURNING owner",
        {P(key), P(account), stored});
    if (!rows) return rows.status();
    // When the row has another owner, the WHERE clause stops the update and RETURNING gives
    // nothing back.
    if (rows->empty()) return forbidden("this node belongs to another player");
    return Status::ok();
  };
  return Replacement{std::move(node), std::move(text), std::move(write)};
}

Result<json> TreeService::set(const std::string& account, const TreePath& path, json value) {
  auto kind = classify(path);
  if (!kind) return kind.status();
  TreePath rel = relative(path);
  if (rel.empty()) {
    auto replacement = prepareReplacement(account, path, std::move(value), *kind);
    if (!replacement) return replacement.status();
    if (Status st = mStore.write(replacement->write); !st) return st;
    return std::move(replacement->node);
  }
  json written;
  Status st = edit(account, path, [&](json& doc) -> Status {
    // `value` is passed as a copy and not moved, because a repeated attempt needs it again.
    if (auto s = setChild(doc, rel, value); !s) return s;
    // Read back after the change, so that the answer shows the pruned value and not the one sent.
    written = childAt(doc, rel);
    return Status::ok();
  });
  if (!st) return st;
  return written;
}

// `done` is called once on each way through. A path that classify refuses falls through to set,
// which classifies it again and returns the error.
void TreeService::setThen(const std::string& account, const TreePath& path, json value, SetDone done) {
  auto kind = classify(path);
  if (kind && relative(path).empty()) {
    auto replacement = prepareReplacement(account, path, std::move(value), *kind);
    if (!replacement) return done(replacement.status());
    mStore.writeThen(std::move(replacement->write),
                     [text = std::move(replacement->text), done = std::move(done)](Status st) mutable {
                       if (!st) return done(std::move(st));
                       done(std::move(text));
                     });
    return;
  }
  auto written = set(account, path, std::move(value));
  if (!written) return done(written.status());
  done(dumpJson(*written));
}

Result<json> TreeService::update(const std::string& account, const TreePath& path, const json& children) {
  // Refused here before a transaction is opened; updateChildren makes the same check for its own
  // callers.
  if (!children.is_object()) return badRequest("an update needs a JSON object of children");
  if (auto kind = classify(path); !kind) return kind.status();
  TreePath rel = relative(path);
  json written;
  Status st = edit(account, path, [&](json& doc) -> Status {
    if (auto s = updateChildren(doc, rel, children); !s) return s;
    written = childAt(doc, rel);
    return Status::ok();
  });
  if (!st) return st;
  return written;
}

Status TreeService::remove(const std::string& account, const TreePath& path) {
  if (auto kind = classify(path); !kind) return kind.status();
  TreePath rel = relative(path);
  // With no keys below the node, the null replaces the whole document; with some, setChild also
  // removes parents left empty.
  return edit(account, path, [&](json& doc) { return setChild(doc, rel, nullptr); });
}

}  // namespace dtserver
