/*
 * Checks the tag parser with a table of texts and the runs expected from them, then the stripping
 * and the hex colour reader. The expected colours are written as the same division by 255 that the
 * parser makes.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

const Color kRust{0xAA / 255.0f, 0x22 / 255.0f, 0, 1};

struct RichCase {
  const char* what;
  const char* text;
  std::vector<TextRun> runs;
};

TEST(RichText, CutsTextIntoColouredRuns) {
  const Color blue{0, 0, 1, 1};
  // The Hangul is given as UTF-8 bytes. The parser moves byte by byte, but the bytes of a
  // multi-byte character are all 0x80 or higher and cannot match the ASCII characters of a tag.
  const RichCase cases[] = {
      {"plain text is one uncoloured run", "1,234", {{"1,234", std::nullopt}}},
      {"the doubling tag after a count", "8,192<color=#AA2200>x2</color>", {{"8,192", std::nullopt}, {"x2", kRust}}},
      {"lower-case digits and text after the tag", "a<color=#aa2200>b</color>c",
       {{"a", std::nullopt}, {"b", kRust}, {"c", std::nullopt}}},
      {"nested tags take the inner colour and return to the outer", "<color=#AA2200>a<color=#0000FF>b</color>c</color>",
       {{"a", kRust}, {"b", blue}, {"c", kRust}}},
      {"an empty tagged span leaves nothing", "a<color=#AA2200></color>b", {{"ab", std::nullopt}}},
      {"a malformed colour is shown as written", "<color=#XYZ>x</color>", {{"<color=#XYZ>x</color>", std::nullopt}}},
      {"an unclosed opening tag still colours the rest", "a<color=#AA2200>b", {{"a", std::nullopt}, {"b", kRust}}},
      {"a closing tag with nothing open is shown", "a</color>", {{"a</color>", std::nullopt}}},
      {"a tag cut off at the end is shown", "a<color=#AA2200", {{"a<color=#AA2200", std::nullopt}}},
      {"Hangul inside a tag stays whole", "<color=#AA2200>\xEB\x91\x90 \xEB\xB0\xB0</color>",
       {{"\xEB\x91\x90 \xEB\xB0\xB0", kRust}}},
      {"empty text has no runs", "", {}},
  };
  for (const RichCase& c : cases) {
    EXPECT_EQ(parseRichText(c.text), c.runs) << c.what;
  }
}

TEST(RichText, StripsTagsAndReadsColours) {
  EXPECT_EQ(stripRichText("8,192<color=#AA2200>x2</color>"), "8,192x2");
  EXPECT_EQ(stripRichText("no tags"), "no tags");
  EXPECT_EQ(parseHexColor("#FF000080"), (Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(parseHexColor("#00ff00"), (Color{0, 1, 0, 1}));
  // Only "#GG0000" has an accepted length and gets as far as its digits; the rest fail on length,
  // "FF0000" having 6 characters instead of 7.
  for (const char* bad : {"", "#", "FF0000", "#FF00", "#FF00000", "#GG0000", "#FF0000FF00"}) {
    EXPECT_FALSE(parseHexColor(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace engine
