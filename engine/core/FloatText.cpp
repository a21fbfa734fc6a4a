/*
 * Turns numbers into their shortest text and back by two routes. Outside the browser the public
 * functions go straight to to_chars and from_chars; in the browser they go to the portable route,
 * which searches for the fewest digits with snprintf and reads with strtof or strtod. The portable
 * functions are compiled on both sides of that choice. No state is kept between calls, and text
 * that cannot be read gives an empty optional.
 */
#include "engine/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

// As to_chars writes the shortest text: the fewest significant digits that read back as the same
// value, written fixed or scientific, whichever is shorter (fixed on a tie).
template <class F>
std::string shortestByPrecision(F value, F (*read)(const char*, char**)) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  // 17 significant digits are enough for any double, so the search ends with a text that reads
  // back. Comparing in the value's own type keeps floats short: 0.1f stops at 1e-01, though the
  // double printed here would need many more digits to match.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
    if (read(buffer, nullptr) == value) break;
  }
  // buffer: [-]d[.ddd]e±XX
  const std::string text = buffer;
  const bool negative = text[0] == '-';
  const size_t e = text.find('e');
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(text.c_str() + e + 1);
  const std::string sign = negative ? "-" : "";
  // Zero keeps its sign, so -0.0 gives "-0".
  if (digits == "0") return sign + "0";
  std::string scientific = sign + digits.substr(0, 1);
  if (digits.size() > 1) scientific += "." + digits.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  scientific += std::string("e") + (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
  std::string fixed = sign;
  if (exponent >= 0) {
    // The whole part has exponent + 1 digits. 30 is 3e+01: digits "3" and exponent 1 leave one
    // zero to pad, giving "30". 1.5 has exponent 0 and is split after its first digit.
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      fixed += digits + std::string(whole - digits.size(), '0');
    } else {
      fixed += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else {
    fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  // "30" beats "3e+01", while the six characters of "0.0001" lose to the five of "1e-04".
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

template <class F>
std::optional<F> parseStrict(std::string_view text, F (*read)(const char*, char**)) {
  if (text.empty() || text.size() > 128) return std::nullopt;
  // Only what from_chars accepts: no leading space or plus, no hexadecimal.
  const char first = text.front();
  if (!(first == '-' || first == '.' || (first >= '0' && first <= '9') || first == 'i' || first == 'n' || first == 'I' ||
        first == 'N')) {
    return std::nullopt;
  }
  // strtof and strtod would read 0x10 as sixteen.
  if (text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
  // The C readers need a terminating null, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const F value = read(copy.c_str(), &end);
  // The reader must have used the whole copy: it stops early in "1x", and for "--1" it reads
  // nothing and leaves end at the start.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

float readFloat(const char* s, char** end) { return std::strtof(s, end); }
double readDouble(const char* s, char** end) { return std::strtod(s, end); }

#if !defined(__EMSCRIPTEN__)
template <class F>
std::string shortestByCharconv(F value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc{} ? std::string(buffer, end) : std::string();
}

template <class F>
std::optional<F> parseByCharconv(std::string_view text) {
  F value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ec reports text that is no number or lies outside the range of F; ptr short of end means that
  // characters were left over.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}
#endif

}  // namespace

namespace portable {
std::string shortestText(float value) { return shortestByPrecision<float>(value, readFloat); }
std::string shortestText(double value) { return shortestByPrecision<double>(value, readDouble); }
std::optional<float> parseFloat(std::string_view text) { return parseStrict<float>(text, readFloat); }
std::optional<double> parseDouble(std::string_view text) { return parseStrict<double>(text, readDouble); }
}  // namespace portable

#if defined(__EMSCRIPTEN__)
std::string shortestText(float value) { return portable::shortestText(value); }
std::string shortestText(double value) { return portable::shortestText(value); }
std::optional<float> parseFloat(std::string_view text) { return portable::parseFloat(text); }
std::optional<double> parseDouble(std::string_view text) { return portable::parseDouble(text); }
#else
std::string shortestText(float value) { return shortestByCharconv(value); }
std::string shortestText(double value) { return shortestByCharconv(value); }
std::optional<float> parseFloat(std::string_view text) { return parseByCharconv<float>(text); }
std::optional<double> parseDouble(std::string_view text) { return parseByCharconv<double>(text); }
#endif

}  // namespace engine
