// Fills the game's format strings: "{0}" takes an argument in its default form, "{0:#,##0}" a
// whole number with thousands separated by commas; "{{" and "}}" stand for single braces. A
// placeholder without a matching argument is left as written.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

using FormatArgument = std::variant<long long, double, float, std::string>;

std::string formatText(std::string_view format, const std::vector<FormatArgument>& arguments);

// A float in its default, shortest exact form: 2.5 -> "2.5", 3 -> "3".
std::string formatFloat(float value);

}  // namespace game
