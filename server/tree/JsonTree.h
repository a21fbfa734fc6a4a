// The JSON side of the tree: bounded parsing of request bodies and the four operations on one
// stored node (read a child, set a child, update children, remove a child). As in the client's
// database, a null value or an empty object means "no node": such members are dropped on write.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "server/core/SvStatus.h"
#include "server/tree/TreePath.h"

namespace dtserver {

inline constexpr int kMaxJsonDepth = 32;

// Parses a body: one JSON value (no byte-order mark, nothing after it but blanks), at most
// kMaxJsonDepth levels, every number kept exactly as written, every object key a valid tree
// key. With `memberPaths` the members of the top object may be paths ("a/b"), as in an update.
Result<nlohmann::json> parseJsonValue(std::string_view text, bool memberPaths = false);

// Levels of nesting: 0 for a scalar, 1 for a flat object.
int jsonDepth(const nlohmann::json& value);

// Drops null members and empty objects/arrays, bottom-up; an empty result becomes null.
void pruneEmpty(nlohmann::json& value);

// The child at `rel` (empty: the node itself), or null when absent.
nlohmann::json childAt(const nlohmann::json& node, const TreePath& rel, size_t from = 0);

// Replaces the child at `rel` with `value` (null removes it), creating objects on the way; a
// scalar in the way becomes an object, an array an object keyed by index.
Status setChild(nlohmann::json& node, const TreePath& rel, nlohmann::json value, size_t from = 0);

// Sets every member of `children` (keys may be "a/b" paths) under `rel`; other children stay.
Status updateChildren(nlohmann::json& node, const TreePath& rel, const nlohmann::json& children);

// The JSON text of a value; invalid UTF-8 cannot reach here, but is replaced rather than thrown.
std::string dumpJson(const nlohmann::json& value);

}  // namespace dtserver
