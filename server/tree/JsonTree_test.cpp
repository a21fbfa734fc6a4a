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

TEST(JsonTree, RemovingTheLastChildRemovesItsParents) {
  json doc = json::parse(R"({"a":{"b":{"c":1}},"keep":true})");
  ASSERT_TRUE(setChild(doc, {"a", "b", "c"}, nullptr).isOk());
  EXPECT_EQ(doc, json::parse(R"({"keep":true})"));
  ASSERT_TRUE(setChild(doc, {"keep"}, nullptr).isOk());
  EXPECT_TRUE(doc.is_null());
}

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

TEST(JsonTree, AFailingUpdateLeavesTheNodeAsItWas) {
  json doc = json::parse(R"({"a":1})");
  EXPECT_FALSE(updateChildren(doc, {}, json::parse(R"({"b":2,"c.d":3})")).isOk());
  EXPECT_EQ(doc, json::parse(R"({"a":1})"));
  EXPECT_FALSE(updateChildren(doc, {}, json(3)).isOk());
}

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
  EXPECT_EQ(parseJsonValue(std::string(100000, '[')).status().code(), Code::BadRequest);
  std::string limit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  EXPECT_TRUE(parseJsonValue(limit).isOk());
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(parseJsonValue("\"" + std::string(1000, '[') + "\"").isOk());
}

TEST(JsonTree, DepthCountsPathAndValueTogether) {
  json doc = nullptr;
  json deep = 1;
  for (int i = 0; i < kMaxJsonDepth; ++i) deep = json{{"k", deep}};
  EXPECT_TRUE(setChild(doc, {}, deep).isOk());
  EXPECT_EQ(setChild(doc, {"one"}, deep).code(), Code::BadRequest);
}

TEST(JsonTree, NumbersKeepTheirForm) {
  json doc = nullptr;
  ASSERT_TRUE(setChild(doc, {}, json::parse(R"({"big":9007199254740993,"neg":-5,"f":0.1})")).isOk());
  EXPECT_EQ(dumpJson(doc), R"({"big":9007199254740993,"f":0.1,"neg":-5})");
}

}  // namespace
}  // namespace dtserver
