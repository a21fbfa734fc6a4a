/*
 * Checks how one JSON node is parsed, read, written and pruned, purely in memory. Write tests
 * start from a null or small document, apply setChild or updateChildren, and compare the whole
 * document, so a change in the wrong place shows too. Parsing tests check which texts are accepted
 * and that refusals are reported as errors.
 */
#include "server/tree/JsonTree.h"

#include <gtest/gtest.h>

namespace dtserver {
namespace {

using nlohmann::json;

TEST(JsonTree, SetCreatesObjectsAndReadsBack) {
  json doc = nullptr;
  ASSERT_TRUE(setChild(doc, {"a", "b"}, json(5)).isOk());
  EXPECT_EQ(doc, json::parse(R"({"a":{"b":5}})"));
  EXPECT_EQ(childAt(doc, {"a", "b"}), json(5));
  EXPECT_TRUE(childAt(doc, {"a", "missing"}).is_null());
  EXPECT_TRUE(childAt(doc, {"a", "b", "deeper"}).is_null());
}

// Erasing c empties b, and erasing b empties a, as setAtLevel returns level by level. The root has
// no parent to erase it from, so setChild itself turns it into null.
TEST(JsonTree, RemovingTheLastChildRemovesItsParents) {
  json doc = json::parse(R"({"a":{"b":{"c":1}},"keep":true})");
  ASSERT_TRUE(setChild(doc, {"a", "b", "c"}, nullptr).isOk());
  EXPECT_EQ(doc, json::parse(R"({"keep":true})"));
  ASSERT_TRUE(setChild(doc, {"keep"}, nullptr).isOk());
  EXPECT_TRUE(doc.is_null());
}

// Member c goes only because pruning works bottom-up: dropping d empties it first. The zero in f
// is a value, not an absence.
TEST(JsonTree, NullMembersAndEmptyObjectsAreNotStored) {
  json doc = nullptr;
  ASSERT_TRUE(setChild(doc, {}, json::parse(R"({"a":null,"b":{},"c":{"d":null},"e":[],"f":0})")).isOk());
  EXPECT_EQ(doc, json::parse(R"({"f":0})"));
}

TEST(JsonTree, UpdateKeepsOtherChildrenAndAcceptsPaths) {
  json doc = json::parse(R"({"Android":"s1","iOS":"s2"})");
  ASSERT_TRUE(updateChildren(doc, {}, json::parse(R"({"Dummy":"s3","x/y":1,"iOS":null})")).isOk());
  EXPECT_EQ(doc, json::parse(R"({"Android":"s1","Dummy":"s3","x":{"y":1}})"));
}

// Member b is valid yet must not appear, because updateChildren checks all the keys before its
// first write and c.d fails there.
TEST(JsonTree, AFailingUpdateLeavesTheNodeAsItWas) {
  json doc = json::parse(R"({"a":1})");
  EXPECT_FALSE(updateChildren(doc, {}, json::parse(R"({"b":2,"c.d":3})")).isOk());
  EXPECT_EQ(doc, json::parse(R"({"a":1})"));
  EXPECT_FALSE(updateChildren(doc, {}, json(3)).isOk());
}

// Elements 10 and 20 move under keys 0 and 1 before 30 is added, while the scalar text is lost.
// Reading converts nothing: childAt uses numeric keys as array indexes.
TEST(JsonTree, WritingUnderAScalarOrArrayTurnsItIntoAnObject) {
  json doc = json::parse(R"({"s":"text","arr":[10,20]})");
  ASSERT_TRUE(setChild(doc, {"s", "k"}, json(1)).isOk());
  ASSERT_TRUE(setChild(doc, {"arr", "2"}, json(30)).isOk());
  EXPECT_EQ(doc, json::parse(R"({"s":{"k":1},"arr":{"0":10,"1":20,"2":30}})"));
  EXPECT_EQ(childAt(json::parse("[1,[2,3]]"), {"1", "0"}), json(2));
}

TEST(JsonTree, ParsingRejectsBadTextDeepNestingAndBadKeys) {
  EXPECT_TRUE(parseJsonValue(R"({"celebrity":20,"rows":[{"a":1}]})").isOk());
  EXPECT_EQ(parseJsonValue("{").status().code(), Code::BadRequest);
  EXPECT_EQ(parseJsonValue("").status().code(), Code::BadRequest);
  EXPECT_EQ(parseJsonValue(R"({"a.b":1})").status().code(), Code::BadRequest);
  EXPECT_EQ(parseJsonValue(R"({"x":{"a/b":1}})").status().code(), Code::BadRequest);
  // withinDepth gives up at the 33rd bracket, so the parser never sees this text.
  EXPECT_EQ(parseJsonValue(std::string(100000, '[')).status().code(), Code::BadRequest);
  std::string limit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  EXPECT_TRUE(parseJsonValue(limit).isOk());
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(parseJsonValue("\"" + std::string(1000, '[') + "\"").isOk());
}

TEST(JsonTree, DepthCountsPathAndValueTogether) {
  json doc = nullptr;
  json deep = 1;
  // Wraps the scalar 1 in 32 objects, which just fits with an empty path; one path key makes 1 +
  // 32 = 33 levels.
  for (int i = 0; i < kMaxJsonDepth; ++i) deep = json{{"k", deep}};
  EXPECT_TRUE(setChild(doc, {}, deep).isOk());
  EXPECT_EQ(setChild(doc, {"one"}, deep).code(), Code::BadRequest);
}

TEST(JsonTree, NumbersKeepTheirForm) {
  json doc = nullptr;
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
  // would change it.
  ASSERT_TRUE(setChild(doc, {}, json::parse(R"({"big":9007199254740993,"neg":-5,"f":0.1})")).isOk());
  EXPECT_EQ(dumpJson(doc), R"({"big":9007199254740993,"f":0.1,"neg":-5})");
}

TEST(JsonTree, BodiesAreOneValueWhoseNumbersComeBackAsWritten) {
  struct Case {
    std::string text;
    bool accepted;
  };
  // Members d and e are the limits of 64-bit integers. 1.50 would be written back as 1.5 and 1E2
  // as 100.0, so both are refused, while a bare 2. is not JSON at all.
  const Case cases[] = {
      {R"({"a":1.5,"b":-2,"c":0.1,"d":18446744073709551615,"e":-9223372036854775808,"f":2.0})", true},
      {"1e-07", true},
      {" [1, 2] \n", true},
      {"1.50", false},
      {"123456789012345678901234567890", false},
      {"1e400", false},
      {"1E2", false},
      {"2.", false},
      {"\xEF\xBB\xBF{}", false},
      {"{} x", false},
      {"{}{}", false},
      {"", false},
  };
  for (const Case& c : cases) {
    auto v = parseJsonValue(c.text);
    EXPECT_EQ(v.isOk(), c.accepted) << c.text;
    if (!v.isOk()) {
      EXPECT_EQ(v.status().code(), Code::BadRequest) << c.text;
      continue;
    }
    std::string blanksRemoved;
    for (char ch : c.text)
      if (ch != ' ' && ch != '\n') blanksRemoved.push_back(ch);
    std::string written = dumpJson(*v);
    if (v->is_object()) {  // members come back in any order: compare member by member
      for (const auto& [key, member] : v->items())
        EXPECT_NE(blanksRemoved.find("\"" + key + "\":" + dumpJson(member)), std::string::npos) << key;
    } else {
      EXPECT_EQ(written, blanksRemoved);
    }
  }
}

TEST(JsonTree, OnlyAnUpdateMayNameMembersByPath) {
  EXPECT_FALSE(parseJsonValue(R"({"a/b":1})").isOk());
  EXPECT_TRUE(parseJsonValue(R"({"a/b":1,"c":{"d":2}})", true).isOk());
  // Paths are allowed only in the top object, so b/c one level down fails, and a lone slash splits
  // into no keys.
  for (const char* bad : {R"({"a/.b":1})", R"({"a":{"b/c":1}})", R"({"/":1})", R"({"a#":1})"})
    EXPECT_FALSE(parseJsonValue(bad, true).isOk()) << bad;
}

}  // namespace
}  // namespace dtserver
