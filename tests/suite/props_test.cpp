/*
 * Checks the reader of "key=value;" property strings. ReadPropsPairs turns text into ordered
 * key/value pairs, braces and blanks included, and Props looks keys up in any case through Find
 * and the Database and UserId accessors. Those accessors raise kBadPropsString with a fixed
 * message when a value is missing, empty, not a number or given twice. The round-trip test builds
 * text with platform::BuildPropsString and reads it back, so that builder and this reader must
 * agree on how braces protect awkward values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/props_string.h"
#include "suite/db/errors.h"
#include "suite/db/props.h"
#include "tests/suite/service_fixture.h"

namespace suite_tests {
namespace {

using suite::db::Props;
using suite::db::PropsPair;
using suite::db::ReadPropsPairs;

// Flattens pairs to "k=v|k=v" so that a case reads like the text it parses.
std::string Flatten(const std::vector<PropsPair>& pairs) {
  std::string out;
  // The separator goes only between pairs, so no pairs gives "" and a pair with an empty value
  // gives "K=", which lets the cases below tell the two apart.
  for (const auto& p : pairs) out += (out.empty() ? "" : "|") + p.key + "=" + p.value;
  return out;
}

TEST(PropsReader, ReadsPairsAsTheHostWritesThem) {
  struct Case {
    const char* name;
    const char* text;
    const char* pairs;
  };
  // Each case names the parse rule it pins down. For example, "A=1; =2;B=3" yields only A=1
  // because the blank key ends the walk, so B=3 is never read.
  const Case cases[] = {
      {"plain pairs", "Database=/tmp/a.db;UserID=1;UserName=张三;",
       "Database=/tmp/a.db|UserID=1|UserName=张三"},
      {"braced value keeps ; and =", "Database={/tmp/a b;c=d.db};UserID=1;",
       "Database=/tmp/a b;c=d.db|UserID=1"},
      {"blanks around keys and values dropped, inner kept", "  User Name  =  张 三  ; K=v",
       "User Name=张 三|K=v"},
      {"text after } up to ; dropped", "A={x}junk;B=2;", "A=x|B=2"},
      {"braced value without } takes the rest", "A={x;B=2", "A=x;B=2"},
      {"unbraced value may hold =", "A=x=y;B=1", "A=x=y|B=1"},
      {"last pair without = has empty value", "A=1;B", "A=1|B="},
      {"last pair without ; takes the rest", "A=1;B=two words", "A=1|B=two words"},
      {"leading = stores nothing", "=x;A=1", ""},
      {"empty text", "", ""},
      {"empty key stops the walk", "A=1; =2;B=3", "A=1"},
      {"empty value", "A=;B={};C=3", "A=|B=|C=3"},
      {"braced value after blanks", "A=  {  x  } ;B=1", "A=x|B=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the flattened text checks both the pairs found and their order.
    EXPECT_EQ(Flatten(ReadPropsPairs(c.text)), c.pairs);
  }
}

TEST(PropsReader, FindsKeysWhateverTheirCase) {
  // Keys are written in lower and upper case here, and the lookups below use mixed case, so
  // matching must ignore case both ways.
  const Props props("database={/tmp/x.db};USERID=7;");
  EXPECT_EQ(props.Find("Database").value_or("?"), "/tmp/x.db");
  EXPECT_EQ(props.Database(), "/tmp/x.db");
  EXPECT_EQ(props.UserId(), 7);
  EXPECT_FALSE(props.Find("UserName").has_value());
}

TEST(PropsReader, RefusesWhatNamesNoDatabaseOrUser) {
  struct Case {
    const char* name;
    const char* text;
    bool wantsDatabase;
    const char* message;
  };
  const Case cases[] = {
      {"no Database", "UserID=1;", true, "缺少 Database"},
      {"empty Database", "Database=;UserID=1", true, "缺少 Database"},
      {"no UserID", "Database=a.db;", false, "缺少 UserID"},
      {"UserID not a number", "Database=a.db;UserID=abc;", false, "UserID 不是数字: abc"},
      {"key given twice", "Database=a.db;database=b.db;", true, "关键字重复: database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error is expected somewhere inside the block. wantsDatabase chooses which accessor runs,
    // so each case exercises the check of that accessor: "Database=a.db;" passes Database() but
    // must fail UserId().
    EXPECT_COM_ERROR(
        {
          const Props props(c.text);
          if (c.wantsDatabase) {
            props.Database();
          } else {
            props.UserId();
          }
        },
        suite::err::kBadPropsString, c.message);
  }
}

// Hostile values a user or a folder name may bring: the builder writes them so
// that the services read exactly them back, and never another database.
TEST(PropsReader, ReadsBackExactlyWhatTheBuilderWrote) {
  // The values hold ';', '=', '{', a space and an empty string. The first case hides a second
  // "Database=" inside UserName, which must stay part of that value.
  const std::vector<PropsPair> cases[] = {
      {{"UserID", "1"}, {"UserName", "王;Database=/tmp/x.db;x"}, {"Database", "/home/我/a.db"}},
      {{"Database", "/tmp/a;b=c d.db"}, {"UserID", "1"}},
      {{"Database", "{/tmp/braced.db"}, {"UserName", "=x="}},
      {{"UserName", ""}, {"Database", "/tmp/a{b.db"}},
  };
  for (const auto& pairs : cases) {
    const std::string text = platform::BuildPropsString(pairs);
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadPropsPairs(text), pairs);
    // Database() must give the same value as Find("Database"), so the accessor reads the very pair
    // that was written.
    EXPECT_EQ(Props(text).Database(), Props(text).Find("Database").value_or("?"));
  }
  // For the first case, the real path wins and not the one smuggled into UserName.
  EXPECT_EQ(Props(platform::BuildPropsString(cases[0])).Database(), "/home/我/a.db");
}

TEST(PropsReader, RoundsAFractionalUserIdAsTheComponentDoes) {
  // A fractional value is accepted, and 16.5 gives 16, not 17.
  EXPECT_EQ(Props("UserID=16.5").UserId(), 16);
}

}  // namespace
}  // namespace suite_tests
