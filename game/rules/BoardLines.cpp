/*
 * Converts boards, integers and direction words between text and values for the command-line
 * tools. A line goes through splitFields and its fields through parseBoard; formatBoard writes the
 * same order, so the text of a legal board parses back to the same grid. The fields are views into
 * the caller's line, which must outlive them. Parsing failures come back as a Result with a
 * message.
 */
#include "game/rules/BoardLines.h"

#include <charconv>

namespace game {

namespace {

constexpr long long kHighestTile = 4194304;

bool isTileValue(long long value) {
  return value == 0 || (value >= 2 && value <= kHighestTile && (value & (value - 1)) == 0);
}

}  // namespace

std::string countOf(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::vector<std::string_view> splitFields(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave `start` at the end of the line, with no field to add.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

engine::Result<long long> parseInteger(std::string_view text, long long min, long long max) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops quietly at the first character that does not fit, so "12x" reads as 12; only
  // comparing `ptr` with the end rejects it.
  if (text.empty() || ec != std::errc() || ptr != end) {
    return engine::Status::error("\"" + std::string(text) + "\" is not an integer");
  }
  if (value < min || value > max) {
    return engine::Status::error(std::string(text) + " is outside " + std::to_string(min) + " to " +
                                 std::to_string(max));
  }
  return value;
}

engine::Result<Grid> parseBoard(const std::vector<std::string_view>& fields) {
  if (fields.size() != 16) {
    return engine::Status::error("expected 16 numbers, found " + countOf(fields.size(), "field"));
  }
  Grid grid{};
  for (int i = 0; i < 16; ++i) {
    const std::string_view field = fields[static_cast<std::size_t>(i)];
    long long value = 0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    // A number too large for long long is still a number, so it gets the tile message, as 6 does.
    // "6x" falls through to the next check.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && ptr == end && !isTileValue(value))) {
      return engine::Status::error("value " + std::string(field) +
                                   " is not 0 or a power of two from 2 to 4194304");
    }
    if (ec != std::errc() || ptr != end) {
      return engine::Status::error("\"" + std::string(field) + "\" is not an integer");
    }
    // The tile check has already capped the value at 4194304, so it fits an int. Field 6 lands at
    // x = 2, y = 1.
    grid[i % 4][i / 4] = static_cast<int>(value);
  }
  return grid;
}

std::string formatBoard(const Grid& grid) {
  std::string text;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      if (!text.empty()) text += ' ';
      text += std::to_string(grid[x][y]);
    }
  }
  return text;
}

int directionFromWord(std::string_view word) {
  if (word == "up") return 0;
  if (word == "right") return 1;
  if (word == "down") return 2;
  if (word == "left") return 3;
  return -1;
}

const char* directionWord(int direction) {
  switch (direction) {
    case 0: return "up";
    case 1: return "right";
    case 2: return "down";
    case 3: return "left";
    default: return "none";
  }
}

}  // namespace game
