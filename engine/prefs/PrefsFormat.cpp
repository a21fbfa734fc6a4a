/*
 * Turns a map of typed preferences into text and reads such text back, keeping what it can from a
 * damaged file. Writing goes through formatPrefs, which escapes keys and strings with
 * appendEscaped; reading goes through parsePrefs, which cuts the text at newlines, gives each
 * remaining line to parseEntry and undoes the escapes with unescape. Both directions share
 * utf8SequenceLength, so bytes the writer leaves bare are ones the reader accepts. Damage never
 * stops the reading of later lines: noteDamage records it in the result. The functions keep no
 * state between calls.
 */
#include "engine/prefs/PrefsFormat.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

#include "engine/core/AppInfo.h"
#include "engine/core/FloatText.h"

namespace engine {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence that starts at `i`, or 0 when the bytes there are not one
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  // The caller must pass an `i` inside the text. The cast keeps bytes from 0x80 up from turning
  // negative where char is signed.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  // Control bytes and DEL also count as valid one-byte sequences here, so both callers deal with
  // them before asking.
  if (b < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    // Only the second byte has a narrower range, and only after these lead bytes. E0 80 80 would
    // be an overlong U+0000, and ED A0 80 would be the surrogate U+D800; both fail the range check
    // below.
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end of a sequence cut
  // short.
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

void appendHexEscape(std::string& out, unsigned char b) {
  out += "\\x";
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 0x0F];
}

// Keys also escape the blank, which separates the key from the value. Runs of bytes that need no
// escape are copied in one go: a record is mostly plain JSON.
void appendEscaped(std::string& out, std::string_view text, bool isKey) {
  // Bytes from runStart up to `i` are accepted but not yet copied; everything before runStart is
  // already in `out`.
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F && b != '\\' && !(isKey && b == ' ')) {
      ++i;
      continue;
    }
    // An invalid byte falls through and is escaped alone, after which the scan resumes at the very
    // next byte. A lone FF becomes \xff.
    if (b >= 0x80) {
      if (const std::size_t length = utf8SequenceLength(text, i)) {
        i += length;
        continue;
      }
    }
    out.append(text.data() + runStart, i - runStart);
    switch (b) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case ' ': out += "\\s"; break;
      default: appendHexEscape(out, b); break;  // other control bytes, DEL, stray non-UTF-8
    }
    runStart = ++i;
  }
  out.append(text.data() + runStart, i - runStart);
}

// Gives -1 for anything that is not a hex digit. Capitals are read too, although the writer only
// produces small letters.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string hexByte(unsigned char b) {
  std::string out = "0x";
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 0x0F];
  return out;
}

// Undoes appendEscaped. On failure returns nothing and says why in `problem`.
std::optional<std::string> unescape(std::string_view text, std::string& problem) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // The writer escapes all of these, even a tab, so a bare one means the line was changed after
    // it was written.
    if (b < 0x20 || b == 0x7F) {
      problem = "raw control byte " + hexByte(b);
      return std::nullopt;
    }
    if (b == '\\') {
      if (i + 1 >= text.size()) {
        problem = "escape cut short";
        return std::nullopt;
      }
      const char e = text[i + 1];
      // Steps past the backslash and the letter, so in the 'x' case `i` already stands on the
      // first hex digit. Each `continue` below goes on with the for loop, not the switch.
      i += 2;
      switch (e) {
        case '\\': out += '\\'; continue;
        case 'n': out += '\n'; continue;
        case 'r': out += '\r'; continue;
        case 't': out += '\t'; continue;
        case 's': out += ' '; continue;
        case 'x': {
          const int hi = i < text.size() ? hexValue(text[i]) : -1;
          const int lo = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
          if (hi < 0 || lo < 0) {
            problem = "bad \\x escape";
            return std::nullopt;
          }
          // "\x1f" gives 1 * 16 + 15 = 31. The resulting byte is not checked as UTF-8, because
          // stray bytes are stored in just this form.
          out += static_cast<char>(hi * 16 + lo);
          i += 2;
          continue;
        }
        default:
          problem = std::string("unknown escape \\") + e;
          return std::nullopt;
      }
    }
    const std::size_t length = utf8SequenceLength(text, i);
    if (length == 0) {
      problem = "invalid UTF-8 at byte " + hexByte(b);
      return std::nullopt;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

template <class T>
std::optional<T> parseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "12x" stops early and is refused, as are a leading blank or
  // plus sign. For an int, 2147483648 is out of range and is refused rather than wrapped.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// One entry line: "<type> <key> <value>". Returns the key and value, or nothing with a reason.
std::optional<std::pair<std::string, PrefValue>> parseEntry(std::string_view line,
                                                            std::string& problem) {
  if (line.size() < 3 || line[1] != ' ' || (line[0] != 'i' && line[0] != 'f' && line[0] != 's')) {
    problem = "not an entry";
    return std::nullopt;
  }
  // Blanks inside a key are escaped, so the first one after the type ends the key and later ones
  // belong to the value: "s a b c" gives key "a" and value "b c".
  const std::size_t keyEnd = line.find(' ', 2);
  if (keyEnd == std::string_view::npos) {
    problem = "entry without a value";
    return std::nullopt;
  }
  std::optional<std::string> key = unescape(line.substr(2, keyEnd - 2), problem);
  if (!key) return std::nullopt;
  const std::string_view valueText = line.substr(keyEnd + 1);
  switch (line[0]) {
    case 'i':
      if (auto value = parseNumber<int>(valueText)) return std::pair{std::move(*key), PrefValue(*value)};
      problem = "not a 32-bit integer";
      return std::nullopt;
    case 'f':
      if (auto value = engine::parseFloat(valueText)) return std::pair{std::move(*key), PrefValue(*value)};
      problem = "not a number";
      return std::nullopt;
    // Only 's' gets here, since the first check let no other letter through. On failure unescape
    // has already filled in `problem`.
    default:
      if (auto value = unescape(valueText, problem)) {
        return std::pair{std::move(*key), PrefValue(std::move(*value))};
      }
      return std::nullopt;
  }
}

// A lineNumber of 0 stands for damage to the file as a whole and is not counted as a line. Only
// the first problem is kept, and its text must not be empty, because damaged() tests just that.
void noteDamage(PrefsParseResult& result, int lineNumber, std::string problem) {
  if (lineNumber > 0) ++result.damagedLines;
  if (result.firstProblem.empty()) {
    result.firstDamagedLine = lineNumber;
    result.firstProblem = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + problem
                                         : std::move(problem);
  }
}

}  // namespace

std::string formatPrefs(const PrefMap& values) {
  // Only a guess to save reallocations; escapes may make the text longer, and the string then
  // grows as usual.
  std::size_t estimate = 64;
  for (const auto& [key, value] : values) {
    estimate += key.size() + 24;
    if (const std::string* text = std::get_if<std::string>(&value)) estimate += text->size() + 16;
  }
  std::string out;
  out.reserve(estimate);
  out += appInfo().preferencesHeader;
  out += '\n';
  for (const auto& [key, value] : values) {
    char number[32];
    if (const int* i = std::get_if<int>(&value)) {
      out += "i ";
      appendEscaped(out, key, true);
      out += ' ';
      // to_chars writes no terminating zero, so the end pointer it returns bounds the copy. An int
      // needs at most 11 characters.
      out.append(number, std::to_chars(number, number + sizeof number, *i).ptr);
    } else if (const float* f = std::get_if<float>(&value)) {
      out += "f ";
      appendEscaped(out, key, true);
      out += ' ';
      // The shortest text that reads back as the same float.
      out += shortestText(*f);
    } else {
      out += "s ";
      appendEscaped(out, key, true);
      out += ' ';
      appendEscaped(out, std::get<std::string>(value), false);
    }
    out += '\n';
  }
  // Written last, so a file that lost its tail lacks it. It cannot be taken for an entry, whose
  // second character is a blank.
  out += kPrefsTrailer;
  out += '\n';
  return out;
}

PrefsParseResult parsePrefs(std::string_view text) {
  PrefsParseResult result;
  if (text.empty()) {
    noteDamage(result, 0, "the file is empty");
    return result;
  }
  bool sawTrailer = false;
  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    ++lineNumber;
    const std::size_t newline = text.find('\n', pos);
    if (newline == std::string_view::npos) {
      // Whatever stands after the last newline was cut off mid-line: even if it reads, its value
      // may be shortened ("12345" cut to "12"), so it is not taken.
      noteDamage(result, lineNumber, "last line cut short");
      break;
    }
    std::string_view line = text.substr(pos, newline - pos);
    pos = newline + 1;
    // A file saved with Windows line ends still reads, but it is not as we wrote it.
    bool carriageReturn = false;
    // A carriage return within a key or value is written as \r, so a bare one here is never part
    // of the data.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      carriageReturn = true;
    }
    if (lineNumber == 1 && line == appInfo().preferencesHeader) {
      if (carriageReturn) noteDamage(result, lineNumber, "carriage return at the end of the line");
      continue;
    }
    // A second end line is not matched here; parseEntry refuses it and it counts as damage.
    if (line == kPrefsTrailer && !sawTrailer) {
      sawTrailer = true;
      if (carriageReturn) noteDamage(result, lineNumber, "carriage return at the end of the line");
      continue;
    }
    std::string problem;
    auto entry = parseEntry(line, problem);
    if (!entry) {
      noteDamage(result, lineNumber, problem);
      continue;
    }
    // These cases report the line but still keep its entry. The chain names one reason at most, so
    // a line is counted once.
    if (lineNumber == 1) {
      noteDamage(result, lineNumber, "no header line");
    } else if (sawTrailer) {
      noteDamage(result, lineNumber, "entry after the end line");
    } else if (result.values.count(entry->first)) {
      noteDamage(result, lineNumber, "key given twice; the later line is kept");
    } else if (carriageReturn) {
      noteDamage(result, lineNumber, "carriage return at the end of the line");
    }
    // Overwrites an earlier value: "i a 1" followed by "i a 2" leaves 2. Keys are compared after
    // unescaping, so "\x61" and "a" are the same key.
    result.values.insert_or_assign(std::move(entry->first), std::move(entry->second));
  }
  // When the last line was also cut, that earlier problem stays the one reported.
  if (!sawTrailer) noteDamage(result, 0, "no end line: the file was cut short");
  return result;
}

}  // namespace engine
