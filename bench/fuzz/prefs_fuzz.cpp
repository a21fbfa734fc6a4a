// The preferences reader takes whatever a damaged disk or a hand edit left: no input may crash it,
// and what it reads must be written back as a whole file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/prefs/PrefsFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::PrefsParseResult parsed = engine::parsePrefs(text);
  const std::string rewritten = engine::formatPrefs(parsed.values);
  const engine::PrefsParseResult again = engine::parsePrefs(rewritten);
  if (again.damaged() || again.values.size() != parsed.values.size()) std::abort();
  if (engine::formatPrefs(again.values) != rewritten) std::abort();
  return 0;
}
