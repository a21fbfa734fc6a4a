// Paths of the JSON tree as the client writes them ("PlayData/<code>/celebrity"): split into
// keys, percent-decoded and checked. A key may not hold '/', '.', '#', '$', '[' or ']', control
// characters or invalid UTF-8, and both keys and paths are bounded.
#pragma once

#include <string>
#include <string_view>
#include <utility>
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

// The code points of valid UTF-8 text, each with its byte offset.
std::vector<std::pair<char32_t, size_t>> codePoints(std::string_view text);

// Control characters (C0, DEL, C1) and the bidirectional marks, embeddings, overrides and
// isolates, line and paragraph separators: in a text shown to people they reorder or hide what
// stands around them.
bool isControlOrDirection(char32_t c);

// The path joined with '/', for logs and node keys.
std::string joinPath(const TreePath& path, size_t from = 0, size_t count = std::string::npos);

}  // namespace dtserver
