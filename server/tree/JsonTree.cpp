#include "server/tree/JsonTree.h"

#include "server/tree/TreePath.h"

namespace dtserver {
namespace {

using nlohmann::json;

// Counts nesting before the parser sees the text, so a body of a million '[' cannot exhaust
// the stack of anything that walks the value afterwards.
bool withinDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

Status checkKeys(const json& v) {
  if (v.is_object()) {
    for (const auto& [key, child] : v.items()) {
      if (auto st = checkKey(key); !st) return st;
      if (auto st = checkKeys(child); !st) return st;
    }
  } else if (v.is_array()) {
    for (const auto& child : v)
      if (auto st = checkKeys(child); !st) return st;
  }
  return Status::ok();
}

bool isEmptyNode(const json& v) { return v.is_null() || ((v.is_object() || v.is_array()) && v.empty()); }

// An array standing where a keyed child is written becomes an object keyed "0", "1", …
void makeObject(json& v) {
  if (v.is_object()) return;
  json obj = json::object();
  if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i)
      if (!v[i].is_null()) obj[std::to_string(i)] = std::move(v[i]);
  }
  v = std::move(obj);
}

}  // namespace

namespace {

// Builds the value like the library's own parser, but stops at a number whose text would not
// come back unchanged when the value is written out again ("1.50", "1e400", thirty digits): the
// tree gives every number back as it was stored, or refuses it.
class ExactNumbers : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<json>;
  explicit ExactNumbers(json& into) : Base(into, false) {}
  bool number_float(double value, const std::string& text) {
    if (json(value).dump() != text) {
      refused = text;
      return false;
    }
    return Base::number_float(value, text);
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
    failed = true;
    return false;
  }
  std::string refused;
  bool failed = false;
};

}  // namespace

Result<json> parseJsonValue(std::string_view text, bool memberPaths) {
  if (!withinDepth(text, kMaxJsonDepth)) return badRequest("the JSON is nested too deeply");
  // The parser would skip a byte-order mark silently; a JSON body has none.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") return badRequest("the body starts with a byte-order mark");
  json v;
  ExactNumbers sax(v);
  const bool parsed = json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true);
  if (!sax.refused.empty())
    return badRequest("the number " + sax.refused.substr(0, 40) +
                      " cannot be kept exactly as written (numbers are stored in their shortest form)");
  if (!parsed || sax.failed || v.is_discarded()) return badRequest("the body is not valid JSON");
  if (memberPaths && v.is_object()) {
    for (const auto& [key, child] : v.items()) {
      if (auto keys = parseRelativeKey(key); !keys) return keys.status();
      if (auto st = checkKeys(child); !st) return st;
    }
    return v;
  }
  if (auto st = checkKeys(v); !st) return st;
  return v;
}

int jsonDepth(const json& v) {
  if (!v.is_structured()) return 0;
  int deepest = 0;
  for (const auto& child : v) deepest = std::max(deepest, jsonDepth(child));
  return deepest + 1;
}

void pruneEmpty(json& v) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end();) {
      pruneEmpty(*it);
      if (isEmptyNode(*it))
        it = v.erase(it);
      else
        ++it;
    }
  } else if (v.is_array()) {
    for (auto& child : v) pruneEmpty(child);
  }
  if ((v.is_object() || v.is_array()) && v.empty()) v = nullptr;
}

json childAt(const json& node, const TreePath& rel, size_t from) {
  const json* cur = &node;
  for (size_t i = from; i < rel.size(); ++i) {
    const std::string& key = rel[i];
    if (cur->is_object()) {
      auto it = cur->find(key);
      if (it == cur->end()) return nullptr;
      cur = &*it;
    } else if (cur->is_array()) {
      if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos) return nullptr;
      size_t index = std::stoul(key);
      if (index >= cur->size()) return nullptr;
      cur = &(*cur)[index];
    } else {
      return nullptr;
    }
  }
  return *cur;
}

namespace {

// Sets one level and prunes on the way back, so removing the last child of a node removes the
// node too.
void setAtLevel(json& cur, const TreePath& rel, size_t i, json& value) {
  if (i == rel.size()) {
    cur = std::move(value);
    return;
  }
  if (value.is_null() && !cur.is_structured()) return;  // nothing there to remove
  makeObject(cur);
  json& child = cur[rel[i]];
  setAtLevel(child, rel, i + 1, value);
  if (isEmptyNode(child)) cur.erase(rel[i]);
}

}  // namespace

Status setChild(json& node, const TreePath& rel, json value, size_t from) {
  if (static_cast<int>(rel.size() - std::min(from, rel.size())) + jsonDepth(value) > kMaxJsonDepth)
    return badRequest("the value would be nested too deeply");
  pruneEmpty(value);
  setAtLevel(node, rel, std::min(from, rel.size()), value);
  if (isEmptyNode(node)) node = nullptr;
  return Status::ok();
}

Status updateChildren(json& node, const TreePath& rel, const json& children) {
  if (!children.is_object()) return badRequest("an update needs a JSON object of children");
  // Check everything before touching the node, so a bad member leaves it as it was.
  std::vector<std::pair<TreePath, const json*>> writes;
  for (const auto& [key, value] : children.items()) {
    auto keys = parseRelativeKey(key);
    if (!keys) return keys.status();
    TreePath full = rel;
    full.insert(full.end(), keys->begin(), keys->end());
    if (full.size() > kMaxPathDepth) return badRequest("the path is too deep");
    writes.emplace_back(std::move(full), &value);
  }
  for (auto& [path, value] : writes)
    if (auto st = setChild(node, path, *value); !st) return st;
  return Status::ok();
}

std::string dumpJson(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace dtserver
