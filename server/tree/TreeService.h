// The JSON tree the client reads and writes ("Sessions/", "Users/", "PlayData/" and their
// "Dummy-" forms), with the rules of who may touch which node:
// - "Sessions/<id>": written only by the account that first claims it, read only by that account;
// - "Users/<code>" and "PlayData/<code>": only by the account that owns the user code;
// - every other path is refused.
// Each second-level node is stored as one JSON document; deeper paths are edited inside it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "server/functions/Quotas.h"
#include "server/store/Store.h"
#include "server/tree/TreePath.h"

namespace dtserver {

class TreeService {
 public:
  TreeService(Store& store, Quotas& quotas) : mStore(store), mQuotas(quotas) {}

  // The value at `path`, null when absent.
  Result<nlohmann::json> get(const std::string& account, const TreePath& path);
  // Replaces the value at `path` (a null value removes it); returns what is now stored there.
  Result<nlohmann::json> set(const std::string& account, const TreePath& path, nlohmann::json value);
  // The same without waiting for the write: `done` hears what is now stored there, as JSON text,
  // once it is durable, on whichever thread finished it (a whole node, a player's save, is written
  // without a thread waiting for the flush; a child of one is set before this returns). The text
  // is made before the write, so the store's thread only hands it on.
  using SetDone = std::function<void(Result<std::string>)>;
  void setThen(const std::string& account, const TreePath& path, nlohmann::json value, SetDone done);
  // Sets the listed children of `path`; other children stay. Returns the node at `path` after it.
  Result<nlohmann::json> update(const std::string& account, const TreePath& path, const nlohmann::json& children);
  Status remove(const std::string& account, const TreePath& path);

 enum class NodeKind { Session, CodeOwned };

 private:
  // A whole node's new value, ready to be written: the value, its JSON text and the transaction.
  struct Replacement {
    nlohmann::json node;
    std::string text;
    TxFn write;
  };
  Result<Replacement> prepareReplacement(const std::string& account, const TreePath& path, nlohmann::json value,
                                         NodeKind kind);
  Status edit(const std::string& account, const TreePath& path, const std::function<Status(nlohmann::json&)>& change);
  Store& mStore;
  Quotas& mQuotas;
};

}  // namespace dtserver
