/*
 * Pins down how BuildPropsString writes key=value; pairs and which pairs it turns down. A value is
 * wrapped in braces when it holds ; or = or starts with {, so a user name cannot open a pair of
 * its own. Pairs whose text a reader could not give back are refused with the invalid-call error
 * and a message naming the key or the value.
 */
#include "platform/props_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"

namespace platform {
namespace {

TEST(PropsStringBuilder, BracesOnlyTheValuesThatNeedIt) {
  struct Case {
    const char* name;
    std::vector<PropsPair> pairs;
    const char* text;
  };
  // Only a leading { forces braces; a { inside a value is written as it stands, and an empty value
  // leaves nothing between = and ;.
  const Case cases[] = {
      {"plain values", {{"UserID", "1"}, {"UserName", "管理员"}}, "UserID=1;UserName=管理员;"},
      {"a path with ; and =", {{"Database", "/tmp/a;b=c.db"}}, "Database={/tmp/a;b=c.db};"},
      {"a user name that tries to start a pair of its own",
       {{"UserName", "王;Database=/tmp/x.db;x"}, {"Database", "/home/me/demo.db"}},
       "UserName={王;Database=/tmp/x.db;x};Database=/home/me/demo.db;"},
      {"a value starting with {", {{"K", "{abc"}}, "K={{abc};"},
      {"a { inside a value", {{"K", "a{b"}}, "K=a{b;"},
      {"inner blanks stay", {{"User Name", "张 三"}}, "User Name=张 三;"},
      {"an empty value", {{"K", ""}}, "K=;"},
      {"no pairs", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildPropsString(c.pairs), c.text);
  }
}

TEST(PropsStringBuilder, RefusesWhatTheReadersCannotGiveBack) {
  struct Case {
    const char* name;
    std::vector<PropsPair> pairs;
    const char* message;
  };
  // A } in any value is refused, even where, as in the path, no braces would be written, and so
  // are blanks at either end of a value or a key.
  const Case cases[] = {
      {"a path holding }",
       {{"Database", "/tmp/b/a}b.db"}},
       "登录信息无法写出: Database 的值含有 }: /tmp/b/a}b.db"},
      {"a user name holding a braced pair",
       {{"UserName", "王;Database={/tmp/x.db};x"}},
       "登录信息无法写出: UserName 的值含有 }: 王;Database={/tmp/x.db};x"},
      {"a value with a leading blank",
       {{"Database", " /tmp/a.db"}},
       "登录信息无法写出: Database 的值首尾有空格: \" /tmp/a.db\""},
      {"a value with a trailing blank",
       {{"UserName", "张三 "}},
       "登录信息无法写出: UserName 的值首尾有空格: \"张三 \""},
      {"an empty key", {{"", "1"}}, "登录信息无法写出: 关键字为空"},
      {"a key holding =", {{"a=b", "1"}}, "登录信息无法写出: 关键字“a=b”含有 = 或 ;"},
      {"a key holding ;", {{"a;b", "1"}}, "登录信息无法写出: 关键字“a;b”含有 = 或 ;"},
      {"a key with blanks at an end",
       {{" UserID", "1"}},
       "登录信息无法写出: 关键字“ UserID”首尾有空格"},
      {"a key given twice in another case",
       {{"Database", "a.db"}, {"DATABASE", "b.db"}},
       "登录信息无法写出: 关键字重复: DATABASE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      BuildPropsString(c.pairs);
      ADD_FAILURE() << "not refused";
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall);
      EXPECT_EQ(e.description(), c.message);
    }
  }
}

}  // namespace
}  // namespace platform
