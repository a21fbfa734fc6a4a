/*
 * Expands placeholders in one pass from left to right: formatText finds each one and render turns
 * its argument into text. Inserted text is not scanned again, so braces inside an argument stay as
 * they are.
 */
#include "game/base/TextFormat.h"

#include "engine/core/FloatText.h"

#include <charconv>
#include <cmath>

#include "game/base/NumberFormat.h"

namespace game {
namespace {

template <class F>
std::string shortest(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return engine::shortestText(value);
}

std::string render(const FormatArgument& argument, std::string_view pattern) {
  // Other patterns are ignored and give the default form; a text argument ignores its pattern
  // altogether.
  const bool thousands = pattern == "#,##0" || pattern == "N0" || pattern == "n0";
  switch (argument.kind) {
    case FormatArgument::Kind::Integer:
      return thousands ? formatThousands(argument.integer) : std::to_string(argument.integer);
    case FormatArgument::Kind::Text:
      return argument.text;
    case FormatArgument::Kind::Double:
    case FormatArgument::Kind::Float:
      break;
  }
  // Rounds halves away from zero, so 1234.5 gives "1,235". NaN and infinities have no whole number
  // and take the default form below.
  if (thousands && std::isfinite(argument.real)) return formatThousands(std::llround(argument.real));
  // A float was widened to double when stored; narrowing it again gives 0.1f as "0.1" instead of
  // the longer digits of its double value.
  return argument.kind == FormatArgument::Kind::Float ? shortest(static_cast<float>(argument.real)) : shortest(argument.real);
}

}  // namespace

std::string formatFloat(float value) { return shortest(value); }

std::string formatText(std::string_view format, const std::vector<FormatArgument>& arguments) {
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Tested before placeholders, so "{{0}}" comes out as "{0}" and takes no argument.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    const size_t close = format.find('}', i);
    // An opening brace that is never closed: the rest is copied as written.
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    const std::string_view inside = format.substr(i + 1, close - i - 1);
    const size_t colon = inside.find(':');
    const std::string_view number = inside.substr(0, colon);
    size_t index = 0;
    auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
    // The whole part before the colon must be a number with a matching argument; "{}", "{x}" or
    // "{1}" with one argument are copied unchanged.
    if (ec != std::errc{} || p != number.data() + number.size() || number.empty() || index >= arguments.size()) {
      out.append(format.substr(i, close - i + 1));
    } else {
      out += render(arguments[index], colon == std::string_view::npos ? std::string_view() : inside.substr(colon + 1));
    }
    // The loop's own increment then steps past the closing brace.
    i = close;
  }
  return out;
}

}  // namespace game
