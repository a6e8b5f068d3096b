/*
 * Checks that Compare and SortKey put texts in the order a Chinese desktop sort gives: Han
 * characters by pinyin, case ignored, Latin before Han, digits before letters, and numbers and
 * dates compared as plain text. Every ordered pair is checked in both directions and again through
 * the keys, so the two functions must agree.
 */
#include "platform/collation.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::collation {
namespace {

TEST(Collation, OrdersAsAChineseDesktopSorts) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;  // nullptr: the two are equal
  } const cases[] = {
      {"Han characters by pinyin, not by code point", "按", "标"},
      {"标 biāo before 暂 zàn, though its code point is higher", "标", "暂"},
      {"names that differ in their last character", "合同登记(按项目)", "合同登记(标准)"},
      {"管 guǎn before 张 zhāng", "管理员", "张会计"},
      {"Latin letters without regard to case", "abc", "ABD"},
      {"upper and lower case are the same text", "T101", nullptr},
      {"Latin letters before Han characters", "Zebra", "啊"},
      {"digits before letters", "9", "a"},
      {"numbers as the text they are", "10", "9"},
      {"dates written in full in time order", "2023-12-31 23:59:59", "2024-01-01 00:00:00"},
      {"a text before its longer continuation", "合同", "合同编号"},
      {"the empty text first", "", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the one equal case has a null after, and it is compared with the lower-case form of its
    // own text.
    const std::string other = c.after != nullptr ? c.after : "t101";
    if (c.after == nullptr) {
      EXPECT_EQ(Compare(c.before, other), 0);
      EXPECT_EQ(SortKey(c.before), SortKey(other));
      continue;
    }
    EXPECT_LT(Compare(c.before, other), 0);
    EXPECT_GT(Compare(other, c.before), 0);
    EXPECT_LT(SortKey(c.before), SortKey(other)) << "the keys order as the texts";
  }
}

TEST(Collation, TakesInvalidBytesWithoutFailing) {
  // A byte that is no UTF-8 stands for the replacement character.
  EXPECT_FALSE(SortKey("a\xFF").empty());
  // The replacement character keeps the bad byte from vanishing, so the text still differs from
  // "a".
  EXPECT_NE(Compare("a\xFF", "a"), 0);
}

}  // namespace
}  // namespace platform::collation
