// The comma-separated reader takes any bytes a damaged or hand-edited table holds: nothing may
// crash it, lines are counted without gaps, and what it read, written back with every field
// quoted, reads the same. The bytes go through the code page 949 decoder first, like the tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/TextEncoding.h"
#include "game/base/fgCSVReader.h"

namespace {

using Lines = std::vector<std::vector<std::string>>;

Lines read(std::string_view text) {
  Lines lines;
  game::fgCSVReader::LoadFromString(text, [&](int index, const std::vector<std::string>& line) {
    if (index != static_cast<int>(lines.size()) || line.empty()) std::abort();
    lines.push_back(line);
  });
  return lines;
}

std::string quoted(const Lines& lines) {
  std::string out;
  for (const auto& line : lines) {
    for (size_t k = 0; k < line.size(); ++k) {
      if (k > 0) out += ',';
      out += '"';
      for (char c : line[k]) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += '\n';
  }
  return out;
}

void check(std::string_view text) {
  const Lines lines = read(text);
  size_t fieldBytes = 0;
  for (const auto& line : lines) {
    for (const auto& field : line) {
      fieldBytes += field.size();
      if (field.find('\r') != std::string::npos) std::abort();
    }
  }
  if (fieldBytes > text.size()) std::abort();
  if (read(quoted(lines)) != lines) std::abort();

  size_t columns = 0;
  size_t rows = 0;
  game::fgCSVReader::LoadRowsFromString(text, [&](const game::CSVRow& row) {
    if (rows++ == 0) columns = row.size();
    if (row.size() != columns) std::abort();
  });
  if (rows != (lines.empty() ? 0 : lines.size() - 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  auto decoded = engine::decodeToUtf8(bytes, engine::kCodePage949);
  if (!decoded) std::abort();
  check(*decoded);
  return 0;
}
