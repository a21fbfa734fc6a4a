// Paths of the JSON tree as the client writes them ("PlayData/<code>/celebrity"): split into
// keys, percent-decoded and checked. A key may not hold '/', '.', '#', '$', '[' or ']', control
// characters or invalid UTF-8, and both keys and paths are bounded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/core/SvStatus.h"

namespace dtserver {

inline constexpr size_t kMaxKeyBytes = 768;
inline constexpr size_t kMaxPathDepth = 32;

using TreePath = std::vector<std::string>;

// `encoded` is the part of the request target after "/db/" (no query). Empty segments, as in a
// trailing '/', are dropped.
Result<TreePath> parseTreePath(std::string_view encoded);

// Splits a key of an update ("a/b") into its keys, each checked.
Result<TreePath> parseRelativeKey(std::string_view key);

Status checkKey(std::string_view key);

bool isValidUtf8(std::string_view text);

// The path joined with '/', for logs and node keys.
std::string joinPath(const TreePath& path, size_t from = 0, size_t count = std::string::npos);

}  // namespace dtserver
