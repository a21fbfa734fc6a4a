// Fills the game's format strings: "{0}" takes an argument in its default form, "{0:#,##0}" a
// whole number with thousands separated by commas; "{{" and "}}" stand for single braces. A
// placeholder without a matching argument is left as written.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// One argument: a whole number, a floating-point number (float keeps its own shortest form) or a
// text.
struct FormatArgument {
  enum class Kind { Integer, Double, Float, Text };
  FormatArgument(int v) : kind(Kind::Integer), integer(v) {}  // NOLINT: implicit by design
  FormatArgument(long long v) : kind(Kind::Integer), integer(v) {}  // NOLINT
  FormatArgument(double v) : kind(Kind::Double), real(v) {}  // NOLINT
  FormatArgument(float v) : kind(Kind::Float), real(v) {}  // NOLINT
  FormatArgument(std::string v) : kind(Kind::Text), text(std::move(v)) {}  // NOLINT
  FormatArgument(const char* v) : kind(Kind::Text), text(v) {}  // NOLINT

  Kind kind;
  long long integer = 0;
  double real = 0;
  std::string text;
};

std::string formatText(std::string_view format, const std::vector<FormatArgument>& arguments);

// A float in its default, shortest exact form: 2.5 -> "2.5", 3 -> "3".
std::string formatFloat(float value);

}  // namespace game
