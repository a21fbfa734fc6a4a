#include "engine/resources/TextEncoding.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TextEncoding, KoreanRoundTripsThroughCodePage949) {
  const std::string text = "영업 {0}일차, 똠방각하 ABC";  // 똠 is one of the extended syllables
  auto bytes = encodeFromUtf8(text, kCodePage949);
  ASSERT_TRUE(bytes.isOk()) << bytes.message();
  EXPECT_EQ(bytes->substr(0, 2), "\xBF\xB5");  // 영
  auto back = decodeToUtf8(*bytes, kCodePage949);
  ASSERT_TRUE(back.isOk());
  EXPECT_EQ(*back, text);
}

TEST(TextEncoding, CharacterWithoutAFormIsNamedWithItsOffset) {
  auto bytes = encodeFromUtf8("ok \xF0\x9F\x8E\xB5 no", kCodePage949);
  ASSERT_FALSE(bytes.isOk());
  EXPECT_NE(bytes.message().find("U+1F3B5"), std::string::npos) << bytes.message();
  EXPECT_NE(bytes.message().find("at byte 3"), std::string::npos) << bytes.message();
}

TEST(TextEncoding, BytesThatDoNotDecodeBecomeReplacementCharacters) {
  // 0x80 is never a lead byte; a lead byte cut off at the end is incomplete.
  auto text = decodeToUtf8("a\x80" "b\xB0", kCodePage949);
  ASSERT_TRUE(text.isOk());
  EXPECT_EQ(*text, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(TextEncoding, UnknownEncodingIsAnError) {
  EXPECT_FALSE(decodeToUtf8("x", "NO-SUCH-ENCODING").isOk());
  EXPECT_FALSE(encodeFromUtf8("x", "NO-SUCH-ENCODING").isOk());
}

}  // namespace
}  // namespace engine
