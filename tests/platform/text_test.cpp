/*
 * Checks the character-level text helpers on UTF-8: lengths and substrings count characters rather
 * than bytes, Trim removes only ASCII spaces, Split cuts at every occurrence, and comparison
 * ignores case.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(Text, CountsCharactersNotBytes) {
  EXPECT_EQ(Length("R1gi101"), 7u);
  EXPECT_EQ(Length("实际成本法部分"), 7u);
  // Mid counts from 1, so start 5 of seven characters leaves the last three.
  EXPECT_EQ(Mid("R1gi101", 5), "101");
  EXPECT_EQ(Mid("实际成本法部分", 5), "法部分");
  EXPECT_EQ(Mid("实际成本", 2, 2), "际成");
  EXPECT_EQ(Mid("abc", 9), "");
  EXPECT_EQ(Left("凭证模板", 2), "凭证");
  EXPECT_EQ(Right("凭证模板", 1), "板");
  EXPECT_EQ(Right("ab", 5), "ab");
}

TEST(Text, TrimsOnlyBlanks) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("　凭证　"), "　凭证　");  // the ideographic space is not a blank
}

TEST(Text, SplitsAtEveryOccurrence) {
  EXPECT_EQ(Split("a*+*b*+*c", "*+*"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Split("a*+*", "*+*"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(Split("abc", "*+*"), (std::vector<std::string>{"abc"}));
  // Empty input gives no pieces at all, not one empty piece.
  EXPECT_TRUE(Split("", "*+*").empty());
}

TEST(Text, ComparesWithoutCase) {
  EXPECT_TRUE(EqualsNoCase("UserID", "userid"));
  EXPECT_FALSE(EqualsNoCase("UserID", "UserIDs"));
  EXPECT_TRUE(EqualsNoCase("用户", "用户"));
  EXPECT_TRUE(IsValidUtf8("凭证模板"));
  // A multi-byte sequence cut short is not valid UTF-8.
  EXPECT_FALSE(IsValidUtf8("\xE5\x87"));
}

}  // namespace
}  // namespace platform::text
