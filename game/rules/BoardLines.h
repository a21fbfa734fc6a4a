// Reading and writing boards as text for the command-line tools: 16 integers separated by blanks,
// in the order y = 0..3 and within it x = 0..3 (that is grid[x][y]).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Status.h"
#include "game/base/Grid.h"

namespace game {

// The blank-separated fields of a line (spaces and tabs; a trailing carriage return is dropped).
std::vector<std::string_view> splitFields(std::string_view line);

// The 16 fields of a board; every value 0 or a power of two from 2 to 4194304.
engine::Result<Grid> parseBoard(const std::vector<std::string_view>& fields);

// The 16 values in the same order, separated by single blanks.
std::string formatBoard(const Grid& grid);

// A whole decimal integer within [min, max]; nothing else (no sign other than '-', no blanks).
engine::Result<long long> parseInteger(std::string_view text, long long min, long long max);

// Direction words of the turn loop: "up", "right", "down", "left" map to 0..3 as the solver
// numbers them; -1 for anything else.
int directionFromWord(std::string_view word);
// "1 field", "3 fields".
std::string countOf(std::size_t count, const char* noun);
const char* directionWord(int direction);

}  // namespace game
