// Fuzzes the server's tree path and JSON handling: any request target and body must be either
// refused or applied, never crash, and what is stored must read back as what was written.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/tree/JsonTree.h"
#include "server/tree/TreePath.h"

using dtserver::TreePath;
using nlohmann::json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // First line: the encoded path after "/db"; the rest: the body.
  size_t nl = input.find('\n');
  std::string_view target = input.substr(0, nl);
  std::string_view body = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);

  auto path = dtserver::parseTreePath(target);
  auto value = dtserver::parseJsonValue(body);
  if (!path || !value) return 0;

  json doc = json::parse(R"({"celebrity":20,"rows":[{"col":[0,2]}],"nested":{"a":{"b":1}}})");
  TreePath rel(path->begin() + std::min<size_t>(2, path->size()), path->end());
  if (dtserver::setChild(doc, rel, *value)) {
    json written = *value;
    dtserver::pruneEmpty(written);
    // A pruned value read back at its path is what was written.
    if (dtserver::childAt(doc, rel) != written) __builtin_trap();
  }
  if (value->is_object()) (void)dtserver::updateChildren(doc, rel, *value);
  std::string text = dtserver::dumpJson(doc);
  json again = json::parse(text, nullptr, false);
  if (again.is_discarded() && !doc.is_discarded()) __builtin_trap();
  (void)dtserver::jsonDepth(doc);
  return 0;
}
