/*
 * Pins down the record's stored form, its checksum and its board rules. The expected JSON is
 * spelled out as literal text, so a change in member order, names, defaults or escapes shows up as
 * a failed comparison instead of silently invalidating saved records. Reading is tested both ways,
 * with loose but well-formed input that must be accepted and damaged input that must be refused
 * with a message naming the culprit. The last groups cover when a checksum goes stale and how
 * incomplete rows are read or rejected.
 */
#include "game/progression/UserData.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

// The new record's JSON form, written out from the field table once: every member in order, no
// whitespace. Its checksum is CRC-16/MODBUS of this text with the checksum at 0.
const std::string kNewRecordJson =
    R"({"deleteBlockItemCount":3,"deleteGroupItemCount":3,"changeBlockItemCount":3,"celebrity":20,)"
    R"("dancePoint":0,"currentDance":0,"currentRemix":0,"currentCostum":0,"day":1,)"
    R"("myDances":[true,false,false,false,false,false],)"
    R"("myStages":[false,false,false,false,false,false,false,false],)"
    R"("myRemixes":[false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false],)"
    R"("myCostumes":[false,false,false,false,false,false,false,false,false],)"
    R"("score":0,"move":0,"gridScale":4,"hasGrid":false,"grid":[)"
    R"({"values":[0,0,0,0],"bools":[false,false,false,false]},)"
    R"({"values":[0,0,0,0],"bools":[false,false,false,false]},)"
    R"({"values":[0,0,0,0],"bools":[false,false,false,false]},)"
    R"({"values":[0,0,0,0],"bools":[false,false,false,false]}],)"
    R"("lastShopAdsShowDatetime":"0001-01-01T00:00:00.000Z","lastSaveDatetime":"0001-01-01T00:00:00.000Z",)"
    R"("checkSum":58370})";

TEST(UserDataCrc, KnownValues) {
  EXPECT_EQ(UserData::CalcCRC("123456789"), 0x4B37);
  // No bytes means no rounds, so the starting value comes back unchanged.
  EXPECT_EQ(UserData::CalcCRC(""), 0xFFFF);
  // For 0x41 the low nibble 1 turns 0xFFFF into 0x87FE, and the high nibble 4 turns that into
  // 0x707F.
  EXPECT_EQ(UserData::CalcCRC("A"), 0x707F);
  const std::uint8_t bytes[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};  // a classic MODBUS frame
  // An array of bytes selects the span overload, while the literals above go through the
  // string_view one.
  EXPECT_EQ(UserData::CalcCRC(bytes), 0xCDC5);
}

TEST(UserDataJson, NewRecordIsByteExact) {
  const UserData fresh;
  EXPECT_EQ(fresh.toJson(), kNewRecordJson);
  EXPECT_TRUE(fresh.IsValidate());
  // A valid record need not have a board to resume: the checksum matches, but there is no tile on
  // it.
  EXPECT_FALSE(fresh.IsGridValidate());
  EXPECT_EQ(fresh.myDances, std::vector<bool>({true, false, false, false, false, false}));
}

TEST(UserDataJson, StringEscapesAreMinimal) {
  // `written` includes the surrounding quotes. The case with a NUL byte passes its length
  // explicitly, since a plain literal would end at that byte.
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x1b", R"("\u001b")"},
      {"\x7f", "\"\x7f\""},
      {"\xc2\x80\xc2\x9f", "\"\xc2\x80\xc2\x9f\""},  // U+0080 and U+009F stay raw
      {"\xed\x95\x9c \xf0\x9f\x92\x83", "\"\xed\x95\x9c \xf0\x9f\x92\x83\""},
  };
  for (const Case& c : cases) {
    UserData data;
    data.lastSaveDatetime = c.text;
    const std::string json = data.toJson();
    // The trailing comma can be relied on because checkSum follows this member. It also proves
    // that the string ends where expected.
    const std::string member = "\"lastSaveDatetime\":" + c.written + ",";
    EXPECT_NE(json.find(member), std::string::npos) << c.written;
    // The date was changed without makeChecksum, and the read still succeeds because fromJson does
    // not judge the checksum.
    auto back = UserData::fromJson(json);
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(back->lastSaveDatetime, c.text);
  }
}

TEST(UserDataJson, ReadsAnyOrderAnyWhitespaceAndIgnoresUnknown) {
  const std::string text = R"( { "checkSum" : 7 , "day":42,"unknown":{"x":[null]},
      "grid":[{"bools":[true]},{"values":[2,4]}], "myStages":[], "lastSaveDatetime":"later" } )";
  auto read = UserData::fromJson(text);
  ASSERT_TRUE(read) << read.message();
  UserData expected;
  expected.checkSum = 7;
  expected.day = 42;
  // An empty array in the text replaces the eight default flags; only an absent member would keep
  // them.
  expected.myStages = {};
  expected.lastSaveDatetime = "later";
  // The text's two rows replace the default four, and the half that each row lacks stays empty
  // instead of being padded to the board width.
  expected.grid = {Row(), Row()};
  expected.grid[0].bools = {true};
  expected.grid[1].values = {2, 4};
  EXPECT_EQ(*read, expected);
}

TEST(UserDataJson, MissingMembersTakeNewRecordValues) {
  auto read = UserData::fromJson("{}");
  ASSERT_TRUE(read) << read.message();
  // Equality compares the checksum as well, so this also shows that the default one survives.
  EXPECT_EQ(*read, UserData());
  EXPECT_TRUE(read->IsValidate());
}

TEST(UserDataJson, RoundTripKeepsEveryField) {
  UserData data;
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not give
  // an int expression.
  data.deleteBlockItemCount = -2147483647 - 1;
  data.celebrity = 2147483647;
  data.myRemixes = std::vector<bool>(20, true);
  data.gridScale = 3;
  data.hasGrid = true;
  data.grid = UserData::NewGrid(3);
  data.grid[2].values[1] = 4194304;
  data.grid[2].bools[1] = true;
  // The largest value the field can hold, set by hand. The round trip has to carry it over
  // unchanged, not recompute it.
  data.checkSum = 65535;
  auto back = UserData::fromJson(data.toJson());
  ASSERT_TRUE(back) << back.message();
  EXPECT_EQ(*back, data);
  EXPECT_EQ(back->toJson(), data.toJson());
}

TEST(UserDataJson, DamagedTextsAreRefused) {
  struct Case {
    const char* text;
    // A fragment that the message must contain. For syntax errors only our own prefix is checked,
    // as the rest is the parser's wording.
    const char* says;
  };
  // The cases follow the order of the checks in fromJson: the text itself, then the type of the
  // outermost value, then the single members. Both limits of a 32-bit integer are exceeded by
  // exactly one.
  const Case cases[] = {
      {"", "not JSON"},
      {"{\"day\":1", "not JSON"},
      {"{\"day\":1} x", "not JSON"},
      {"{\"lastSaveDatetime\":\"\xff\"}", "not JSON"},
      {"\xEF\xBB\xBF{}", "not JSON"},
      {"{\"day\":1,}", "not JSON"},
      {"{\"day\":NaN}", "not JSON"},
      {"{\"lastSaveDatetime\":\"\\ud83d\"}", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {"\"text\"", "not a JSON object"},
      {"{\"day\":null}", "\"day\""},
      {"{\"day\":\"1\"}", "\"day\""},
      {"{\"day\":1.0}", "\"day\""},
      {"{\"day\":1e2}", "\"day\""},
      {"{\"day\":2147483648}", "\"day\""},
      {"{\"day\":-2147483649}", "\"day\""},
      {"{\"day\":true}", "\"day\""},
      {"{\"checkSum\":65536}", "\"checkSum\""},
      {"{\"checkSum\":-1}", "\"checkSum\""},
      {"{\"hasGrid\":0}", "\"hasGrid\""},
      {"{\"myDances\":[true,1]}", "\"myDances\""},
      {"{\"myDances\":true}", "\"myDances\""},
      {"{\"grid\":[[0,0]]}", "\"grid\""},
      {"{\"grid\":{}}", "\"grid\""},
      {"{\"grid\":[{\"values\":[0.5]}]}", "\"grid.values\""},
      {"{\"grid\":[{\"bools\":null}]}", "\"grid.bools\""},
      {"{\"lastShopAdsShowDatetime\":5}", "\"lastShopAdsShowDatetime\""},
  };
  for (const Case& c : cases) {
    auto read = UserData::fromJson(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_NE(read.message().find(c.says), std::string::npos) << c.text << " -> " << read.message();
  }
}

TEST(UserDataJson, IntegerEdgesAreAccepted) {
  // These are the last accepted values next to the refused ones above. The negative zero is still
  // an integer to the parser and reads as 0.
  auto read = UserData::fromJson(R"({"day":-2147483648,"score":2147483647,"move":-0,"checkSum":65535})");
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(read->day, -2147483647 - 1);
  EXPECT_EQ(read->score, 2147483647);
  EXPECT_EQ(read->move, 0);
  EXPECT_EQ(read->checkSum, 65535);
}

TEST(UserDataChecksum, AnyChangeInvalidatesUntilMakeChecksum) {
  using Change = void (*)(UserData&);
  // Lambdas without captures convert to plain function pointers, which lets them share one array.
  // The last change adds a false flag, so only the array's length differs, and that must count
  // too.
  const Change changes[] = {
      [](UserData& d) { d.day = 2; },
      [](UserData& d) { d.myStages[7] = true; },
      [](UserData& d) { d.grid[3].values[3] = 2; },
      [](UserData& d) { d.grid[0].bools[1] = true; },
      [](UserData& d) { d.lastShopAdsShowDatetime = "2026-01-01T00:00:00.000Z"; },
      [](UserData& d) { d.myCostumes.push_back(false); },
  };
  for (const Change change : changes) {
    UserData data;
    change(data);
    // Taken after the change but before the check, so the comparison would reveal a checksum
    // quietly repaired by IsValidate.
    const UserData before = data;
    EXPECT_FALSE(data.IsValidate());
    EXPECT_EQ(data, before);  // judging leaves the record as it was
    data.makeChecksum();
    EXPECT_TRUE(data.IsValidate());
    EXPECT_EQ(data.checkSum, data.computeChecksum());
  }
}

// The pointer and optional overloads test for presence before they look at the record, so a
// missing one is an answer, not an error.
TEST(UserDataChecksum, MissingRecordIsNotValid) {
  EXPECT_FALSE(UserData::IsValidate(static_cast<const UserData*>(nullptr)));
  EXPECT_FALSE(UserData::IsValidate(std::optional<UserData>()));
  const UserData fresh;
  EXPECT_TRUE(UserData::IsValidate(&fresh));
}

TEST(UserDataGrid, SetGridThenGetGridGivesTheBoardBack) {
  Grid board{};
  BGrid flags{};
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) {
      // Mixes empty cells with powers of two: [0][1] becomes 4, [2][3] becomes 64, and cells whose
      // running number divides by 3 stay 0.
      board[x][y] = (x * 4 + y) % 3 == 0 ? 0 : 2 << (x + y);
      flags[x][y] = (x + 2 * y) % 3 == 0;
    }
  }
  UserData data;
  data.SetGrid(4, board, flags);
  EXPECT_EQ(data.GetGrid(), board);
  EXPECT_EQ(data.GetBGrid(), flags);
  EXPECT_EQ(data.grid[1].values[2], board[1][2]);  // row k holds the cells [k][...]
  EXPECT_EQ(data.grid[1].bools[2], flags[1][2]);
}

TEST(UserDataGrid, CellsTheRecordDoesNotHoldReadEmpty) {
  UserData data;
  data.grid = UserData::NewGrid(4);
  for (Row& row : data.grid) {
    row.values = {2, 2, 2, 2};
    row.bools = {true, true, true, true};
  }
  data.grid[1].values = {4};      // short row
  data.grid[1].bools = {};
  data.grid.pop_back();           // missing row 3
  // Rows 0 and 2 still store four cells, but the scale of 3 hides the last one, hence 2, 2, 2, 0
  // below. Row 1 has a single value and no flags, so its other cells read as 0 and false.
  data.gridScale = 3;             // and nothing beyond 3 x 3 counts
  const Grid board = data.GetGrid();
  const BGrid flags = data.GetBGrid();
  EXPECT_EQ(board[0], (std::array<int, 4>{2, 2, 2, 0}));
  EXPECT_EQ(board[1], (std::array<int, 4>{4, 0, 0, 0}));
  EXPECT_EQ(board[2], (std::array<int, 4>{2, 2, 2, 0}));
  EXPECT_EQ(board[3], (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(flags[1], (std::array<bool, 4>{false, false, false, false}));
  EXPECT_EQ(flags[2], (std::array<bool, 4>{true, true, true, false}));
}

TEST(UserDataGrid, ResetGridSelfKeepsTheBoardSize) {
  UserData data;
  data.ResetGridSelf(5);
  // The rows now number five while the scale still says 4, so a caller has to set gridScale itself
  // before the board can validate.
  EXPECT_EQ(data.gridScale, 4);
  ASSERT_EQ(data.grid.size(), 5u);
  EXPECT_EQ(data.grid[4], Row(5));
  EXPECT_TRUE(UserData::NewGrid(-1).empty());
}

TEST(UserDataGrid, GridValidation) {
  struct Case {
    const char* what;
    int gridScale;
    int rows;
    int cell;       // value put at row 1, position 2 (when it exists)
    int shortRow;   // index of a row cut to 2 values, or -1
    bool valid;
  };
  const Case cases[] = {
      {"one tile of 2", 4, 4, 2, -1, true},
      {"largest tile", 4, 4, 4194304, -1, true},
      {"empty board", 4, 4, 0, -1, false},
      {"1 is no tile", 4, 4, 1, -1, false},
      {"3", 4, 4, 3, -1, false},
      {"6", 4, 4, 6, -1, false},
      {"8", 4, 4, 8, -1, true},
      {"above the largest", 4, 4, 8388608, -1, false},
      {"negative", 4, 4, -2, -1, false},
      {"three rows", 4, 3, 2, -1, false},
      {"scale 0", 0, 0, 2, -1, false},
      {"short first row", 4, 4, 2, 0, false},
      {"short later row", 4, 4, 2, 3, false},
      {"a consistent 3 x 3 board", 3, 3, 2, -1, true},
  };
  for (const Case& c : cases) {
    UserData data;
    data.gridScale = c.gridScale;
    data.grid = UserData::NewGrid(c.gridScale);
    // Cuts the grid to fewer rows than the scale asks for in the "three rows" case; elsewhere the
    // count already fits.
    data.grid.resize(static_cast<std::size_t>(c.rows), Row(c.gridScale));
    // The guard keeps the scale 0 case, which has no rows, from being indexed. In the 3 x 3 case
    // position 2 is the last cell of its row.
    if (c.rows > 1) data.grid[1].values[2] = c.cell;
    // Row 1 keeps its tile of 2 in both short-row cases, so the refusal comes from the length and
    // not from an empty board.
    if (c.shortRow >= 0) data.grid[static_cast<std::size_t>(c.shortRow)].values.resize(2);
    EXPECT_EQ(data.IsGridValidate(), c.valid) << c.what;
  }
}

}  // namespace
}  // namespace game
