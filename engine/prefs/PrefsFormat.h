// The text form of the device preferences file: one key per line, typed and escaped, so that a
// file damaged by hand or by a failing disk still gives back every line that can be read.
//
//   <app>-preferences 1             header (the program's AppInfo names it)
//   i HiScore 2048                  i: 32-bit integer, f: float, s: string
//   f volume 0.75
//   s UserData {"day":3,...}        key and value escaped, see below
//   end                             trailer: without it the file was cut short
//
// The type letter, the key and the value are separated by one blank each; the value runs to the end
// of the line. Keys and strings escape \\ \n \r \t, the blank in keys as \s, and every other control
// byte, DEL and every byte that is not part of valid UTF-8 as \xHH, so a line holds only printable
// text and a file holds no raw control bytes at all: anything else is damage.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

inline constexpr std::string_view kPrefsTrailer = "end";

struct PrefsParseResult {
  PrefMap values;          // every entry that could be read
  int damagedLines = 0;    // lines that could not be read as they stand
  int firstDamagedLine = 0;  // 1-based; 0 when the damage is not one line (an empty file, no end)
  std::string firstProblem;  // what is wrong, for the log; empty when the text is whole
  bool damaged() const { return !firstProblem.empty(); }
};

// The whole file text for `values`, keys in sorted order; parsePrefs gives them back exactly.
std::string formatPrefs(const PrefMap& values);

// Reads as much of `text` as can be read. Never fails: damage is reported in the result.
PrefsParseResult parsePrefs(std::string_view text);

}  // namespace engine
