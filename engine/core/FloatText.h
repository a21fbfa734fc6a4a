// Numbers as text the same way everywhere: the shortest text that reads back as the same value,
// and a strict reader (the whole text, no spaces, no locale). The browser's C++ library has no
// floating-point to_chars/from_chars, so it gets a portable version behind the same functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The shortest text that reads back as `value` ("0.1", "1e+20", "-3"); "nan" and "inf" as the
// C++ library writes them.
std::string shortestText(float value);
std::string shortestText(double value);

// The whole of `text` as a number, or nothing when any of it is not one.
std::optional<float> parseFloat(std::string_view text);
std::optional<double> parseDouble(std::string_view text);

// The same without the C++ library's to_chars and from_chars (what the browser uses), built
// everywhere so that it is checked against them.
namespace portable {
std::string shortestText(float value);
std::string shortestText(double value);
std::optional<float> parseFloat(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
}  // namespace portable

}  // namespace engine
