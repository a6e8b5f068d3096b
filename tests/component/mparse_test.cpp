/*
 * Tests the props-string parser. TakeUntil cuts the leading piece off a string in place.
 * ParsePropsString fills the process-wide gLoginPairs with key/value pairs in text order, and
 * LoginValue looks those keys up in any case. Each parse replaces the pairs of the one before. A
 * key repeated in any case raises kKeyAlreadyAssociated. Text written by
 * platform::BuildPropsString must parse back to exactly the pairs it was built from.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "component/mparse.h"
#include "component/process_state.h"
#include "platform/error.h"
#include "platform/props_string.h"
#include "tests/component/component_fixture.h"

namespace component {
namespace {

using component_testing::CatchComError;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Uses the component fixture because ParsePropsString writes process state, while TakeUntil
// touches none and runs as a plain TEST.
class PropsStringTest : public component_testing::ComponentTest {};

TEST(TakeUntil, SplitsAtTheFirstSeparatorAndLeavesTheRest) {
  struct Case {
    const char* name;
    std::string text;
    std::string separator;
    std::string piece;
    std::string rest;
  };
  const Case cases[] = {
      {"first of several", "a=b=c", "=", "a", "b=c"},
      {"separator first", "=x", "=", "", "x"},
      {"separator last", "键=", "=", "键", ""},
      {"no separator takes all", "用户名", "=", "用户名", ""},
      {"empty text", "", ";", "", ""},
      {"longer separator", "前*+*后*+*尾", "*+*", "前", "后*+*尾"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TakeUntil edits its argument, so each case works on a copy and checks what remains; e.g.
    // "a=b=c" with "=" returns "a" and leaves "b=c".
    std::string text = c.text;
    EXPECT_EQ(TakeUntil(text, c.separator), c.piece);
    EXPECT_EQ(text, c.rest);
  }
}

TEST_F(PropsStringTest, ParsesEveryPairInTextOrder) {
  struct Case {
    const char* name;
    std::string props;
    Pairs pairs;
  };
  // Rules these cases pin down: only U+0020 is trimmed, around keys, around values and inside
  // braces. A value opening with { runs to the next } or to the end, and text between } and ; is
  // dropped. A last pair lacking = gets an empty value. A stray ; is kept as part of the next key.
  // A blank key, including the empty key before a leading =, stops the walk, so no later pair is
  // stored.
  const Case cases[] = {
      {"plain pairs with Chinese values",
       "UserID=16;UserName=张三;",
       {{"UserID", "16"}, {"UserName", "张三"}}},
      {"blanks around keys, = and values dropped, inner blanks kept",
       "  UserID  =  16  ;  UserName =  张 三  ;",
       {{"UserID", "16"}, {"UserName", "张 三"}}},
      {"braced value keeps ; and =",
       "DSN={Driver=x;Server=账套};UserName=李四;",
       {{"DSN", "Driver=x;Server=账套"}, {"UserName", "李四"}}},
      {"blanks inside braces trimmed with the value",
       "DSN =  { a=1;b } ;X=1",
       {{"DSN", "a=1;b"}, {"X", "1"}}},
      {"text between } and ; dropped", "A={值}丢弃的文字;B=2;", {{"A", "值"}, {"B", "2"}}},
      {"braced value without } takes the rest", "A={x;B=2;C=3", {{"A", "x;B=2;C=3"}}},
      {"braced value ending the text", "A=1;B={x}", {{"A", "1"}, {"B", "x"}}},
      {"unbraced value may hold =", "A=x=y;B=1;", {{"A", "x=y"}, {"B", "1"}}},
      {"last pair without = has an empty value", "A=1;B", {{"A", "1"}, {"B", ""}}},
      {"last pair without ; takes the rest", "A=1;B=中 文", {{"A", "1"}, {"B", "中 文"}}},
      {"empty values", "A=;B= ;C={}", {{"A", ""}, {"B", ""}, {"C", ""}}},
      {"leading = stores nothing", "=1;UserID=2;", {}},
      {"empty text stores nothing", "", {}},
      {"blanks only store nothing", "   ", {}},
      {"a blank key ends the walk", "A=1; =2;B=3;", {{"A", "1"}}},
      {"a stray ; joins the next key", "A=1;;B=2", {{"A", "1"}, {";B", "2"}}},
      {"only U+0020 is a blank",
       "\tA=\t1\t;B=\u3000值\u3000;",
       {{"\tA", "\t1\t"}, {"B", "\u3000值\u3000"}}},
      {"Chinese keys",
       "用户=张三;账套={名称=总账;年度=2003}",
       {{"用户", "张三"}, {"账套", "名称=总账;年度=2003"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parse reports true even when it stores nothing, as the empty, blank and leading-= cases
    // show.
    EXPECT_TRUE(ParsePropsString(c.props));
    EXPECT_EQ(gLoginPairs.pairs(), c.pairs);
  }
}

TEST_F(PropsStringTest, ReadsBackExactlyWhatTheBuilderWrote) {
  // Values holding ;, =, spaces or { would be cut apart by a naive split, so the builder's output
  // must keep each of them whole through the parser.
  const Pairs cases[] = {
      {{"UserID", "1"}, {"UserName", "王;Database=/tmp/x.db;x"}, {"Database", "/home/我/a.db"}},
      {{"Database", "/tmp/a;b=c d.db"}, {"UserID", "1"}},
      {{"Database", "{/tmp/braced.db"}, {"UserName", "=x="}},
      {{"UserName", ""}, {"Database", "/tmp/a{b.db"}},
  };
  for (const Pairs& pairs : cases) {
    std::vector<platform::PropsPair> built;
    for (const auto& [key, value] : pairs) built.push_back({key, value});
    const std::string text = platform::BuildPropsString(built);
    SCOPED_TRACE(text);
    ParsePropsString(text);
    EXPECT_EQ(gLoginPairs.pairs(), pairs);
  }
}

TEST_F(PropsStringTest, KeysDifferingOnlyInCaseMakeTheParseFail) {
  // Keys compare without case, so "userid" collides with "UserID", and the message names the key
  // as spelled at its second occurrence.
  const platform::ComError e =
      CatchComError([] { ParsePropsString("UserID=1;UserName=张三;userid=2;"); });
  EXPECT_EQ(e.number(), platform::err::kKeyAlreadyAssociated);
  EXPECT_EQ(e.description(),
            "This key is already associated with an element of this collection: the props "
            "string gives \"userid\" twice");
}

TEST_F(PropsStringTest, EachParseReplacesThePairsOfTheLastOne) {
  // The pair "Old" from the first parse must be gone after the second, not merged with the new
  // pairs.
  ParsePropsString("UserID=1;Old=x;");
  ParsePropsString("UserID=2;");
  EXPECT_EQ(gLoginPairs.pairs(), (Pairs{{"UserID", "2"}}));
}

TEST_F(PropsStringTest, LoginValueFindsAKeyInAnyCase) {
  ParsePropsString("UserName=张三;dsn={a=1};");
  EXPECT_EQ(LoginValue("USERNAME"), "张三");
  EXPECT_EQ(LoginValue("username"), "张三");
  EXPECT_EQ(LoginValue("DSN"), "a=1");
}

TEST_F(PropsStringTest, LoginValueOfAnAbsentKeyFails) {
  ParsePropsString("UserName=张三;");
  // An absent key raises kInvalidCall rather than giving an empty string, unlike a present key
  // whose value is empty.
  const platform::ComError e = CatchComError([] { LoginValue("UserID"); });
  EXPECT_EQ(e.number(), platform::err::kInvalidCall);
  EXPECT_EQ(e.description(),
            "Invalid procedure call or argument: the props string has no \"UserID\"");
}

}  // namespace
}  // namespace component
