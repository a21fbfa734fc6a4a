/*
 * Checks the preferences text format from both sides. Undamaged maps are written and read back and
 * must come out equal with no damage reported, and one test pins the exact text. A table of
 * damaged texts then runs through a single parameterized test, which compares the surviving
 * entries, the count of damaged lines and the first one reported.
 */
#include "engine/prefs/PrefsFormat.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

// In rising order no byte from 0x80 up is followed by a fitting continuation byte, so the whole
// upper half goes through the \xHH escape.
std::string allNonNulBytes() {
  std::string text;
  for (int b = 1; b < 256; ++b) text += static_cast<char>(b);
  return text;
}

TEST(PrefsFormat, RoundTripsEveryTypeAndAwkwardText) {
  PrefMap values;
  values["HiScore"] = 4194304;
  values["min"] = std::numeric_limits<int>::min();
  values["max"] = std::numeric_limits<int>::max();
  values["volume"] = 0.1f;
  // The extremes of float: the smallest subnormal here, then a zero with a sign and an infinity,
  // which is written as the word "inf".
  values["tiny"] = std::numeric_limits<float>::denorm_min();
  values["negative zero"] = -0.0f;
  values["huge"] = std::numeric_limits<float>::infinity();
  values["UserData"] = std::string(R"({"day":3,"name":"a \"quoted\" \\ name"})");
  values["lines"] = std::string("first\nsecond\r\nthird\ttabbed  double  blank ");
  values["hangul"] = std::string("\xeb\x8c\x84\xec\x8a\xa4 \xed\x83\x80\xec\x9d\xbc \xf0\x9f\x95\xba");
  values["bytes"] = allNonNulBytes();
  // Four kinds of invalid UTF-8: an overlong slash, a surrogate, a code point above U+10FFFF and a
  // three-byte sequence without its last byte.
  values["not utf-8"] = std::string("\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82");
  values["trailing backslash\\"] = std::string("\\");
  // Written as "s" and two blanks, the shortest line the parser takes as an entry.
  values[""] = std::string();
  // The value is blanks only, so it would be lost if the reader trimmed lines or values.
  values["key\nwith\tall \\ kinds"] = std::string("   ");

  const std::string text = formatPrefs(values);
  const PrefsParseResult parsed = parsePrefs(text);
  EXPECT_FALSE(parsed.damaged()) << parsed.firstProblem;
  EXPECT_EQ(parsed.damagedLines, 0);
  ASSERT_EQ(parsed.values.size(), values.size());
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    const auto it = parsed.values.find(key);
    ASSERT_NE(it, parsed.values.end());
    // Stops here on a type mismatch, since std::get<float> below would throw on another
    // alternative.
    ASSERT_EQ(it->second.index(), value.index());
    if (const float* f = std::get_if<float>(&value)) {
      const float read = std::get<float>(it->second);
      EXPECT_EQ(read, *f);
      // -0.0f == 0.0f holds, so equality alone would not notice a lost sign.
      EXPECT_EQ(std::signbit(read), std::signbit(*f));
    } else {
      EXPECT_EQ(it->second, value);
    }
  }
  // Every line holds printable text only: no raw control byte reaches the file.
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F)) << "raw byte " << int(b);
  }
}

TEST(PrefsFormat, WritesOneTypedEscapedLinePerKey) {
  PrefMap values;
  values["HiScore"] = 2048;
  values["volume"] = 0.75f;
  values["my key"] = std::string("a\tb\\c\nd e\x01\x7f");
  // The lines follow the map's byte order, not the order of insertion, so the capital H comes
  // first. The blank turns into \s in the key "my key" but stays as it is in the value "d e".
  EXPECT_EQ(formatPrefs(values),
            "dancetiles-preferences 1\n"
            "i HiScore 2048\n"
            "s my\\skey a\\tb\\\\c\\nd e\\x01\\x7f\n"
            "f volume 0.75\n"
            "end\n");
  EXPECT_EQ(formatPrefs({}), "dancetiles-preferences 1\nend\n");
}

// NaN is unequal to itself, so it can't go through the equality checks of the round trip and needs
// a test of its own.
TEST(PrefsFormat, NaNStaysNaN) {
  PrefMap values;
  values["nan"] = std::numeric_limits<float>::quiet_NaN();
  const PrefsParseResult parsed = parsePrefs(formatPrefs(values));
  EXPECT_FALSE(parsed.damaged());
  ASSERT_TRUE(parsed.values.count("nan"));
  EXPECT_TRUE(std::isnan(std::get<float>(parsed.values.at("nan"))));
}

// One damaged text with the result expected from parsePrefs. `name` becomes part of the test's
// name, so it must be unique in the table and hold only letters, digits and underscores.
struct DamageCase {
  const char* name;
  std::string text;
  PrefMap expected;        // every key that must still be read
  int damagedLines;
  int firstDamagedLine;    // 0: the damage is the whole file's (empty, cut at a line end)
};

using namespace std::string_literals;

const std::string kHead = "dancetiles-preferences 1\n";

class PrefsDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(PrefsDamage, KeepsEveryReadableLineAndReportsTheFirstFault) {
  const DamageCase& c = GetParam();
  const PrefsParseResult parsed = parsePrefs(c.text);
  EXPECT_TRUE(parsed.damaged());
  EXPECT_EQ(parsed.values, c.expected);
  EXPECT_EQ(parsed.damagedLines, c.damagedLines) << parsed.firstProblem;
  EXPECT_EQ(parsed.firstDamagedLine, c.firstDamagedLine) << parsed.firstProblem;
  if (c.firstDamagedLine > 0) {
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(parsed.firstProblem.rfind("line " + std::to_string(c.firstDamagedLine) + ": ", 0), 0u)
        << parsed.firstProblem;
  }
}

// The parameter type settles how the nested braces in the table are read: {"a", 1} becomes an
// entry holding an int, {"d", 0.5f} one holding a float.
PrefMap map(std::initializer_list<std::pair<const std::string, PrefValue>> entries) {
  return PrefMap(entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsDamage,
    testing::Values(
        DamageCase{"empty", "", {}, 0, 0},
        DamageCase{"cut_in_the_last_line", kHead + "i a 1\ni HiScore 12", map({{"a", 1}}), 1, 3},
        DamageCase{"cut_at_a_line_end", kHead + "i a 1\ns b x\n",
                   map({{"a", 1}, {"b", std::string("x")}}), 0, 0},
        DamageCase{"unknown_escape", kHead + "s a \\q\ni b 2\nend\n", map({{"b", 2}}), 1, 2},
        DamageCase{"bad_hex_escape", kHead + "s a \\x4\ns b \\x4g\ni c 3\nend\n",
                   map({{"c", 3}}), 2, 2},
        DamageCase{"escape_at_the_end", kHead + "s a abc\\\ni b 2\nend\n", map({{"b", 2}}), 1, 2},
        DamageCase{"not_a_number", kHead + "i a 12x\ni b 99999999999\nf c one\nf d 0.5\nend\n",
                   map({{"d", 0.5f}}), 3, 2},
        DamageCase{"unknown_type", kHead + "b a 1\ni b 2\nend\n", map({{"b", 2}}), 1, 2},
        DamageCase{"no_value", kHead + "i lonely\ni b 2\nend\n", map({{"b", 2}}), 1, 2},
        DamageCase{"binary_junk", kHead + "i a 1\n\x00\x01\xff\xfe junk\x7f\ni b 2\nend\n"s,
                   map({{"a", 1}, {"b", 2}}), 1, 3},
        DamageCase{"raw_tab_and_nul_in_a_value",
                   kHead + "s a x\ty\ns b x\0y\ni c 3\nend\n"s,
                   map({{"c", 3}}), 2, 2},
        DamageCase{"invalid_utf8", kHead + "s a \xc3\x28\ns b \xed\xa0\x80\ns c \xc3\xa9\nend\n",
                   map({{"c", std::string("\xc3\xa9")}}), 2, 2},
        DamageCase{"missing_header", "i a 1\ni b 2\nend\n", map({{"a", 1}, {"b", 2}}), 1, 1},
        DamageCase{"lines_after_the_end", kHead + "i a 1\nend\ni b 2\nend\n",
                   map({{"a", 1}, {"b", 2}}), 2, 4},
        DamageCase{"key_twice", kHead + "i a 1\ni a 2\nend\n", map({{"a", 2}}), 1, 3},
        DamageCase{"windows_line_ends", "dancetiles-preferences 1\r\ni a 1\r\nend\r\n",
                   map({{"a", 1}}), 3, 1}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
