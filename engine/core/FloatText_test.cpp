/*
 * Holds the portable number functions against the C++ library's to_chars and from_chars. One test
 * writes chosen and random floats and compares length and value; the other runs a table of good
 * and bad texts through both readers.
 */
#include "engine/core/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

namespace engine {
namespace {

// The browser writes numbers without to_chars: its text must read back as the same value and be
// as short as to_chars's (a price of 30 is "30", not "3e+01").
TEST(FloatText, ThePortableShortestTextMatchesToCharsInLengthAndReadsBack) {
  std::mt19937 random(7);
  int checked = 0;
  // Lengths are compared rather than characters, so a different but equally short text passes as
  // long as it reads back as the same float.
  auto check = [&](float f) {
    char buffer[64];
    const std::string want(buffer, std::to_chars(buffer, buffer + sizeof buffer, f).ptr);
    const std::string got = portable::shortestText(f);
    ASSERT_EQ(got.size(), want.size()) << want << " written as " << got;
    ASSERT_EQ(portable::parseFloat(got), f) << got;
    ++checked;
  };
  for (float f : {30.0f, 40.0f, 12.0f, 0.1f, 1e20f, 1e-4f, 123456789.0f, 1.5f, -2.25f, 0.0f, 100.0f, 1e-7f, 65504.0f}) check(f);
  // Random bit patterns reach the whole range of exponents, which evenly drawn numbers would not.
  // About 1 in 256 is an infinity or NaN and is skipped, so the count below stays well above its
  // limit.
  for (int i = 0; i < 100000; ++i) {
    const unsigned bits = random();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) check(f);
  }
  EXPECT_GT(checked, 90000);
  EXPECT_EQ(portable::shortestText(30.0f), "30");
  EXPECT_EQ(portable::shortestText(0.1), "0.1");
}

TEST(FloatText, ThePortableReaderTakesWhatFromCharsTakes) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"1.5", true},  {"-0.25", true}, {"1e+20", true}, {".5", true}, {"", false},   {" 1", false},
               {"+1", false},  {"1x", false},   {"0x10", false}, {"1 ", false}, {"--1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float value = 0;
    const char* end = c.text + std::strlen(c.text);
    const auto [ptr, ec] = std::from_chars(c.text, end, value);
    const bool library = ec == std::errc() && ptr == end && *c.text;
    // The table's own expectation is tested against the library first, then the portable reader
    // against the table.
    EXPECT_EQ(library, c.ok);
    EXPECT_EQ(portable::parseFloat(c.text).has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*portable::parseFloat(c.text), value);
    }
  }
}

}  // namespace
}  // namespace engine
