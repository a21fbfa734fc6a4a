/*
 * Pins down the comma-separated reader from the character level up to files on disk. Literal texts
 * go through the split and row helpers, which copy what each callback receives into plain
 * containers so that whole results can be compared. ResourceTest adds a temporary assets folder
 * and an environment variable, so the resource forms run their real path of finding, reading,
 * decoding and splitting. Several expectations fix unusual results on purpose, such as a trailing
 * comma that adds no field, so a change to the parser's branches shows up here first.
 */
#include "game/base/fgCSVReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/resources/TextEncoding.h"
#include "tests/support/TempFolder.h"

namespace game {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// The index is checked before the line is stored, so lines.size() is still the number delivered
// earlier: 0 for the first line, 1 for the second.
Lines split(std::string_view text) {
  Lines lines;
  fgCSVReader::LoadFromString(text, [&](int index, const std::vector<std::string>& line) {
    EXPECT_EQ(index, static_cast<int>(lines.size())) << "lines are counted as they are delivered";
    lines.push_back(line);
  });
  return lines;
}

// The name becomes the suffix of the generated test's name, so it must be unique and made of
// letters, digits or underscores.
struct SplitCase {
  const char* name;
  std::string text;
  Lines expected;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, DeliversTheLinesAndFields) { EXPECT_EQ(split(GetParam().text), GetParam().expected); }

// The end of the text decides several cases. In "a,b," the comma is the last character and ends
// the line with the field before it, giving two fields; in "a,b,\n" the line feed ends a third,
// empty one. A final closing quote also ends the line, so an empty quoted field survives there,
// while a lone quote only opens and leaves nothing to deliver.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"CrLf", "a,b\r\n", {{"a", "b"}}},
        SplitCase{"EmptyMiddle", "a,,b\n", {{"a", "", "b"}}},
        SplitCase{"EmptyLast", "a,b,\n", {{"a", "b", ""}}},
        SplitCase{"TrailingCommaAtTheEnd", "a,b,", {{"a", "b"}}},
        SplitCase{"NoFinalLineFeed", "a,b", {{"a", "b"}}},
        SplitCase{"BlankLine", "\n", {{""}}},
        SplitCase{"Empty", "", {}},
        SplitCase{"QuotedComma", "\"x,y\"\n", {{"x,y"}}},
        SplitCase{"DoubledQuotes", "\"say\"\"hi\"\"\"\n", {{"say\"hi\""}}},
        SplitCase{"DoubledQuoteOutsideQuotes", "a\"\"b\n", {{"ab"}}},
        SplitCase{"QuoteOpensMidField", "ab\"c,d\"e\n", {{"abc,de"}}},
        SplitCase{"CarriageReturnIsDropped", "a\rb\n", {{"ab"}}},
        SplitCase{"CarriageReturnInsideQuotes", "\"a\r\nb\"\n", {{"a\nb"}}},
        SplitCase{"ClosingQuoteIsTheLastCharacter", "a,\"b\"", {{"a", "b"}}},
        SplitCase{"EmptyQuotedLast", "a,\"\"", {{"a", ""}}},
        SplitCase{"UnclosedQuoteSwallowsTheRest", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
        SplitCase{"LoneQuote", "\"", {}},
        SplitCase{"TabsAndFormFeedsAreText", "\t\v\f,x\n", {{"\t\v\f", "x"}}},
        SplitCase{"TwoLines", "k,v\nk2,v2\n", {{"k", "v"}, {"k2", "v2"}}},
        SplitCase{"Hangul", "키,값\n", {{"키", "값"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the end of a line raises the counter. The line feed after "one" is inside quotes and joins
// the field, so "three" arrives with index 1, not 2.
TEST(fgCSVReader, QuotedLineFeedDoesNotAdvanceTheLineIndex) {
  std::vector<int> indices;
  std::vector<std::string> firsts;
  fgCSVReader::LoadFromString("\"one\ntwo\",x\nthree\n", [&](int index, const std::vector<std::string>& line) {
    indices.push_back(index);
    firsts.push_back(line.front());
  });
  EXPECT_THAT(indices, ::testing::ElementsAre(0, 1));
  EXPECT_THAT(firsts, ::testing::ElementsAre("one\ntwo", "three"));
}

// Each row is copied because the reader refills one map. The std::map sorts by column name, so
// these copies cannot show the header's order.
std::vector<std::map<std::string, std::string>> rows(std::string_view text) {
  std::vector<std::map<std::string, std::string>> out;
  fgCSVReader::LoadRowsFromString(text, [&](const CSVRow& row) {
    std::map<std::string, std::string> copy;
    for (const auto& [column, value] : row.entries()) copy[column] = value;
    out.push_back(copy);
  });
  return out;
}

// Only as many columns are overwritten as the line has fields: "k2" has one, so Key changes and
// English still holds "Hello" from the row before.
TEST(fgCSVReader, ShortRowKeepsThePreviousRowsText) {
  const auto r = rows("Key,English\nk1,Hello\nk2\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], (std::map<std::string, std::string>{{"Key", "k1"}, {"English", "Hello"}}));
  EXPECT_EQ(r[1], (std::map<std::string, std::string>{{"Key", "k2"}, {"English", "Hello"}}));
}

// The header line returns before the row callback, so a header alone yields no rows. With one
// column and three fields, the smaller count, 1, limits what is copied.
TEST(fgCSVReader, HeaderOnlyDeliversNothingAndExtraFieldsAreLeftOut) {
  EXPECT_TRUE(rows("Key,English\n").empty());
  const auto r = rows("Key\nk1,extra,more\n");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (std::map<std::string, std::string>{{"Key", "k1"}}));
}

// The row lives inside LoadRowsFromString, so the stored pointers serve only for comparing
// addresses and are not dereferenced after the call.
TEST(fgCSVReader, RowMapKeepsTheHeadersOrderAndIsTheSameObject) {
  std::vector<const CSVRow*> seen;
  std::vector<std::string> order;
  fgCSVReader::LoadRowsFromString("Key,Korean,English\na,b,c\nd,e,f\n", [&](const CSVRow& row) {
    seen.push_back(&row);
    if (order.empty()) {
      for (const auto& entry : row.entries()) order.push_back(entry.first);
    }
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_THAT(order, ::testing::ElementsAre("Key", "Korean", "English"));
}

// An assets folder of its own for the resource forms.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The subfolder has to exist first, because opening an output stream does not create missing
    // directories.
    std::filesystem::create_directories(folder / "Data");
    ::setenv("DANCETILES_ASSETS", folder.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("DANCETILES_ASSETS"); }
  void write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next load.
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  // Must stay declared before folder, whose initialiser calls temp.path(); members are initialised
  // in declaration order.
  test::TempFolder temp;
  const std::filesystem::path folder = temp.path();
};

TEST_F(ResourceTest, CodePage949ResourceDecodesToTheSameRows) {
  const std::string utf8 = "Key,Korean\ngreeting,\"안녕, 똠방각하\"\n";
  auto cp949 = engine::encodeFromUtf8(utf8, engine::kCodePage949);
  ASSERT_TRUE(cp949.isOk()) << cp949.message();
  // Proves that the encoded bytes really differ from the UTF-8 ones; otherwise the test could pass
  // without any decoding.
  ASSERT_NE(*cp949, utf8);
  write("Data/Table.csv", *cp949);
  std::vector<std::string> texts;
  fgCSVReader::LoadFromResourceFile("Data/Table", engine::kCodePage949,
                                    [&](const CSVRow& row) { texts.push_back(row["Korean"]); });
  EXPECT_THAT(texts, ::testing::ElementsAre("안녕, 똠방각하"));
}

// The escaped bytes are the UTF-8 form of the expected syllable, so an unwanted conversion on the
// way would change the result.
TEST_F(ResourceTest, Utf8FormReadsTheBytesAsTheyAre) {
  write("Data/Plain.txt", "Key,English\nk,\xED\x95\x9C\n");
  std::vector<std::string> texts;
  fgCSVReader::LoadFromResourceFile("Data/Plain", [&](const CSVRow& row) { texts.push_back(row["English"]); });
  EXPECT_THAT(texts, ::testing::ElementsAre("한"));
}

TEST_F(ResourceTest, Utf8FormReadsTheFirstColumnWithOrWithoutAByteOrderMark) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A hex escape runs on while hex digits follow. It stops here because K is not one; a column
  // name starting with A to F would need a split literal.
  const Case cases[] = {
      {"no mark", "Key,English\nk,hello\n"},
      {"byte-order mark", "\xEF\xBB\xBFKey,English\nk,hello\n"},
  };
  for (const Case& c : cases) {
    write("Data/Marked.txt", c.bytes);
    std::vector<std::string> keys, columns;
    // With the mark left in place, the first column's name would carry three extra bytes and
    // row["Key"] would return an empty string.
    fgCSVReader::LoadFromResourceFile("Data/Marked", [&](const CSVRow& row) {
      keys.push_back(row["Key"]);
      columns.push_back(row.entries().front().first);
    });
    EXPECT_THAT(keys, ::testing::ElementsAre("k")) << c.what;
    EXPECT_THAT(columns, ::testing::ElementsAre("Key")) << c.what;
  }
}

TEST_F(ResourceTest, MissingResourceLogsOneErrorNamingIt) {
  engine::LogCapture log;
  int calls = 0;
  fgCSVReader::LoadFromResourceFile("Data/Nothing", engine::kCodePage949, [&](const CSVRow&) { ++calls; });
  EXPECT_EQ(calls, 0);
  // The two counts work together: one error in total, and one that contains the name, so the only
  // error is the one naming the resource.
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_EQ(log.count(engine::LogLevel::Error, "Data/Nothing"), 1);
}

TEST_F(ResourceTest, LoadFromFileReadsAPathAndReportsAMissingOne) {
  write("lines.csv", "a,b\nc\n");
  Lines lines;
  fgCSVReader::LoadFromFile((folder / "lines.csv").string(),
                            [&](int, const std::vector<std::string>& line) { lines.push_back(line); });
  // This form has no header layer, so lines keep their own lengths: two fields, then one.
  EXPECT_EQ(lines, (Lines{{"a", "b"}, {"c"}}));
  engine::LogCapture log;
  fgCSVReader::LoadFromFile((folder / "absent.csv").string(), [&](int, const std::vector<std::string>&) {
    ADD_FAILURE() << "nothing to deliver";
  });
  EXPECT_EQ(log.count(engine::LogLevel::Error, "absent.csv"), 1);
}

}  // namespace
}  // namespace game
